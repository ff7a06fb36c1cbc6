// SPDX-License-Identifier: MIT
// Draws the Info window's 386 x 300 product picture, with the tagline given (one picture for each
// language), and writes it as JPEG.
// The window puts white labels on the left half (y 72 to 194) and the "Updates ?" button at the
// top right (277, 21, 89 x 25); those places stay dark and calm so the labels read well.
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

// Paints one fixed-size picture in layers and saves it as a JPEG. main() owns the image and passes
// a single QPainter through the drawing functions from back to front, so a later layer covers an
// earlier one and the order of the calls is part of the design. Apart from the folders and notes,
// the functions leave their pen, brush and font set on the painter, so each one sets what it needs
// before drawing. Coordinates are plain image pixels, chosen for this size.
constexpr int kWidth = 386;
constexpr int kHeight = 300;
const QColor kAccent(242, 150, 48);
const QColor kAccentLight(255, 196, 112);

QFont ArtFont(int pixelSize, bool bold) {
  QFont font("DejaVu Sans");
  // Pixels, not points, so the text keeps its size whatever resolution the platform reports.
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

void DrawBackground(QPainter& p) {
  QLinearGradient sky(0, 0, kWidth, kHeight);
  sky.setColorAt(0.0, QColor(10, 20, 38));
  sky.setColorAt(0.55, QColor(22, 30, 62));
  sky.setColorAt(1.0, QColor(46, 24, 70));
  p.fillRect(0, 0, kWidth, kHeight, sky);

  // A soft glow behind the record lifts the lower right a little.
  QRadialGradient glow(QPointF(322, 238), 190);
  glow.setColorAt(0.0, QColor(120, 60, 160, 90));
  glow.setColorAt(1.0, QColor(120, 60, 160, 0));
  p.fillRect(0, 0, kWidth, kHeight, glow);

  // Faint sound waves along the bottom.
  p.setRenderHint(QPainter::Antialiasing);
  // Each wave sits lower, swings wider and is fainter than the one before. The product of two
  // sines stays within 1, so wave 4 has base 280 and amplitude 16 and keeps between y 264 and 296,
  // inside the picture.
  for (int wave = 0; wave < 5; ++wave) {
    QPainterPath path;
    const double base = 236 + wave * 11;
    const double amplitude = 6 + wave * 2.5;
    path.moveTo(0, base);
    for (int x = 0; x <= kWidth; x += 2) {
      const double phase = x / 38.0 + wave * 0.9;
      path.lineTo(x, base + amplitude * std::sin(phase) * std::sin(x / 130.0 + wave));
    }
    p.setPen(QPen(QColor(90, 140, 220, 34 - wave * 4), 1.2));
    // The brush is still the painter's default, none, so only the line is drawn; a brush set
    // earlier would fill the curve.
    p.drawPath(path);
  }
}

void DrawRecord(QPainter& p) {
  // The same centre as the glow in DrawBackground; move both together. With radius 112 the record
  // reaches x 434 and y 350, so the right and bottom edges of the picture crop it.
  const QPointF centre(322, 238);
  const double radius = 112;
  p.setRenderHint(QPainter::Antialiasing);

  p.setPen(Qt::NoPen);
  // The shadow goes first, shifted by (4, 5), so that only a crescent of it shows past the disc.
  p.setBrush(QColor(0, 0, 0, 90));
  p.drawEllipse(centre + QPointF(4, 5), radius, radius);
  p.setBrush(QColor(12, 12, 18));
  p.drawEllipse(centre, radius, radius);

  // Grooves.
  p.setBrush(Qt::NoBrush);
  // Rings run from radius 107 inwards and stop above 40, just outside the label of radius 36. The
  // truncated radius picks the shade: 84.6 becomes 84, a multiple of 7, and gets the lighter 44,
  // while 87.8 becomes 87 and gets 30.
  for (double r = radius - 5; r > 40; r -= 3.2) {
    const int shade = (static_cast<int>(r) % 7 == 0) ? 44 : 30;
    p.setPen(QPen(QColor(shade, shade, shade + 8), 0.8));
    p.drawEllipse(centre, r, r);
  }

  // Light catching the grooves from the upper left.
  QConicalGradient sheen(centre, 135);
  sheen.setColorAt(0.00, QColor(255, 255, 255, 60));
  sheen.setColorAt(0.08, QColor(255, 255, 255, 0));
  sheen.setColorAt(0.42, QColor(255, 255, 255, 0));
  sheen.setColorAt(0.50, QColor(255, 255, 255, 42));
  sheen.setColorAt(0.58, QColor(255, 255, 255, 0));
  sheen.setColorAt(0.92, QColor(255, 255, 255, 0));
  sheen.setColorAt(1.00, QColor(255, 255, 255, 60));
  p.setPen(Qt::NoPen);
  p.setBrush(sheen);
  p.drawEllipse(centre, radius - 4, radius - 4);

  // Centre label with the product's initial.
  QRadialGradient label(centre - QPointF(8, 8), 44);
  label.setColorAt(0.0, kAccentLight);
  label.setColorAt(1.0, kAccent);
  p.setBrush(label);
  p.drawEllipse(centre, 36, 36);
  p.setPen(QPen(QColor(120, 60, 10), 1));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(centre, 28, 28);
  p.setFont(ArtFont(11, true));
  p.setPen(QColor(70, 34, 6));
  p.drawText(QRectF(centre.x() - 30, centre.y() - 26, 60, 20), Qt::AlignCenter, "Ordalo");
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(10, 14, 24));
  p.drawEllipse(centre, 3.5, 3.5);
}

// A folder in front of the record: the records end up sorted into folders.
void DrawFolder(QPainter& p, QPointF at, double scale, QColor colour, int tilt) {
  // Saved and restored so that the tilt and scale do not reach the layers drawn later.
  p.save();
  // Points are scaled, then rotated, then moved, so the folder turns about its local origin and
  // that origin lands on "at". A positive tilt is clockwise.
  p.translate(at);
  p.rotate(tilt);
  p.scale(scale, scale);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath back;
  back.moveTo(0, 6);
  back.lineTo(0, 44);
  back.lineTo(62, 44);
  back.lineTo(62, 6);
  back.lineTo(28, 6);
  back.lineTo(23, 0);
  back.lineTo(4, 0);
  back.closeSubpath();
  p.setPen(QPen(colour.darker(160), 1));
  p.setBrush(colour.darker(130));
  p.drawPath(back);
  QLinearGradient front(0, 12, 0, 44);
  front.setColorAt(0.0, colour.lighter(120));
  front.setColorAt(1.0, colour);
  p.setBrush(front);
  QPainterPath flap;
  // The flap is 3 units wider than the back on each side at the top and equally wide at the
  // bottom, which makes it seem to lean forward.
  flap.moveTo(-3, 13);
  flap.lineTo(65, 13);
  flap.lineTo(62, 44);
  flap.lineTo(0, 44);
  flap.closeSubpath();
  p.drawPath(flap);
  p.restore();
}

void DrawNote(QPainter& p, QPointF head, double size, QColor colour) {
  p.setRenderHint(QPainter::Antialiasing);
  p.save();
  p.translate(head);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  // The inner save keeps the tilt to the note's head; the stem and flag stay upright.
  p.save();
  p.rotate(-22);
  p.drawEllipse(QPointF(0, 0), size * 0.62, size * 0.44);
  p.restore();
  p.setPen(QPen(colour, size * 0.16, Qt::SolidLine, Qt::FlatCap));
  const double stemX = size * 0.52;
  p.drawLine(QPointF(stemX, -size * 0.1), QPointF(stemX, -size * 2.6));
  QPainterPath flag;
  flag.moveTo(stemX, -size * 2.6);
  flag.cubicTo(stemX + size * 0.2, -size * 1.9, stemX + size * 1.2, -size * 1.9, stemX + size * 0.8,
               -size * 0.9);
  // The flag is an open curve, and with the head's brush still set it would be filled as a closed
  // shape.
  p.setBrush(Qt::NoBrush);
  p.drawPath(flag);
  p.restore();
}

void DrawWordmark(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  QFont font = ArtFont(38, true);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
  p.setFont(font);
  // Shadow, then the letters in a light gradient.
  p.setPen(QColor(0, 0, 0, 120));
  p.drawText(QPointF(18, 56), "Ordalo");
  // The gradient is in picture coordinates, not relative to the text, so it has to move with the
  // baseline at y 54.
  QLinearGradient fill(0, 24, 0, 56);
  fill.setColorAt(0.0, QColor(255, 255, 255));
  fill.setColorAt(1.0, QColor(196, 210, 240));
  p.setPen(QPen(QBrush(fill), 1));
  p.drawText(QPointF(16, 54), "Ordalo");
  p.fillRect(QRectF(19, 62, 118, 2), kAccent);
  p.fillRect(QRectF(137, 62, 40, 2), QColor(242, 150, 48, 90));
}

void DrawRules(QPainter& p) {
  QLinearGradient rule(19, 0, 230, 0);
  rule.setColorAt(0.0, QColor(150, 170, 220, 110));
  rule.setColorAt(1.0, QColor(150, 170, 220, 0));
  p.fillRect(QRectF(19, 140, 211, 1), rule);
}

void DrawTagline(QPainter& p, const QString& tagline) {
  p.setFont(ArtFont(11, false));
  p.setPen(QColor(150, 165, 205));
  // Drawn from a baseline point, so the text is neither wrapped nor shortened. At this height the
  // record begins near x 219, and a longer tagline runs over it.
  p.drawText(QPointF(21, 282), tagline);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s OUTPUT.jpg TAGLINE\n", argv[0]);
    return 2;
  }
  // Has to exist before any text is drawn, because Qt's fonts depend on it.
  QGuiApplication app(argc, argv);
  // The pixels start uninitialised; DrawBackground fills the whole area and so must come first.
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  QPainter painter(&image);
  DrawBackground(painter);
  DrawRecord(painter);
  DrawFolder(painter, QPointF(206, 224), 1.1, QColor(64, 120, 200), -8);
  DrawFolder(painter, QPointF(240, 248), 0.95, QColor(222, 132, 40), 4);
  DrawNote(painter, QPointF(300, 104), 9, QColor(255, 255, 255, 150));
  DrawNote(painter, QPointF(338, 86), 7, QColor(242, 150, 48, 190));
  DrawNote(painter, QPointF(356, 128), 6, QColor(150, 180, 255, 130));
  DrawWordmark(painter);
  DrawRules(painter);
  DrawTagline(painter, QString::fromUtf8(argv[2]));
  // Ends painting before the image is read for saving.
  painter.end();
  // The format is named, so the file's extension does not decide it.
  if (!image.save(QString::fromLocal8Bit(argv[1]), "JPG", 92)) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
