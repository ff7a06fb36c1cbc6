// SPDX-License-Identifier: MIT
#include "mainform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QPainter>
#include <QWindow>

#include "Dialogs.h"
#include "FileOps.h"
#include "FlatGraphics.h"
#include "MP3Tag.h"
#include "OrdaloConfig.h"
#include "Screen.h"
#include "SortRun.h"
#include "TFlatButton.h"
#include "TFlatCheckBox.h"
#include "TFlatEdit.h"
#include "TFlatMemo.h"
#include "TFlatProgressBar.h"
#include "TFlatRadioButton.h"
#include "TFlatTitlebar.h"
#include "TLabel.h"

namespace ordalo {

namespace {

const QString kBarCaption = QStringLiteral("::: " ORDALO_PUBLISHER_SITE "  Ordalo");

// Each entry is handed to the memo as one line, so the breaks are part of the text; the two empty
// strings are the blank lines between paragraphs.
const QStringList kHelpText = {
    QStringLiteral("Bitte geben Sie ein Verzeichnis "),
    QStringLiteral("an, \"Ordalo\" sucht dann die "),
    QStringLiteral("MP3's in diesem Verzeichnis, erstellt "),
    QStringLiteral("entweder Ordner für:"),
    QString(),
    QStringLiteral("- die Interpreten (Wort vor dem \"-\" im "),
    QStringLiteral("Dateinamen)  "),
    QStringLiteral("- die Interpreten nach dem ID3-Tag"),
    QStringLiteral("- das Album nach dem ID3-Tag"),
    QString(),
    QStringLiteral(" und verschiebt die MP3's dort hinein."),
};

// The core gets a path as bytes in the encoding the file system uses, so a folder name with an
// umlaut still matches the one on disk.
std::string ToCore(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

// Takes the length from the string instead of looking for a terminating zero. Bytes that are not
// valid UTF-8 turn into replacement characters, so the result is for display and not for finding a
// file again.
QString FromCore(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// The run as the window drives it: inputs from the controls, questions and the summary through
// the dialogs, the progress bar on the window, and the window's events once per file.
class TForm1::RunFrontEnd : public SortFrontEnd {
 public:
  // Borrows the form; the object lives on the stack of FlatButton2Click and is gone before that
  // call returns.
  explicit RunFrontEnd(TForm1& form) : form_(form) {}

  std::string DirectoryText() override { return ToCore(form_.FlatEdit1->text()); }
  // Has no default case, so a compiler that warns about unhandled enumerators points here when a
  // SortMode is added. A value without a radio button counts as not checked.
  bool IsModeChecked(SortMode mode) override {
    switch (mode) {
      case smFileName:
        return form_.FlatRadioButton1->Checked();
      case smTagArtist:
        return form_.FlatRadioButton2->Checked();
      case smTagAlbum:
        return form_.FlatRadioButton3->Checked();
    }
    return false;
  }
  bool CapitaliseChecked() override { return form_.FlatCheckBox1->Checked(); }

  // The dialog comes first and the flag is read afterwards, so a close request that arrives while
  // the question is open turns even a yes into a no. AskWarning follows the same rule.
  bool AskConfirmation(const std::string& text) override {
    return form_.dialogs_.AskConfirmation(FromCore(text)) && !form_.closeRequested_;
  }
  bool AskWarning(const std::string& text) override {
    return form_.dialogs_.AskWarning(FromCore(text)) && !form_.closeRequested_;
  }
  void ShowMessage(const std::string& text) override { form_.dialogs_.ShowMessage(FromCore(text)); }

  void SetProgressMax(int max) override { form_.FlatProgressBar1->SetMax(max); }
  void SetProgressPosition(int position) override { form_.FlatProgressBar1->SetPosition(position); }
  void SetProgressVisible(bool visible) override { form_.FlatProgressBar1->setVisible(visible); }
  // Repaints, clicks and close requests get through here while RunSort is still on the stack.
  // Their handlers therefore run inside the run: closeEvent sets closeRequested_, which
  // StopRequested then reports, and FlatButton2Click returns at once because running_ is set.
  void ProcessPendingEvents() override { QCoreApplication::processEvents(); }
  bool StopRequested() override { return form_.closeRequested_; }

 private:
  TForm1& form_;
};

// The controls are children of the window or of its title bar, so Qt deletes them with it; only
// the tag reader is held by a unique_ptr.
TForm1::TForm1(Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      MP3Tag1(std::make_unique<TMP3Tag>()),
      dialogs_(dialogs) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(ApplicationTitle());
  setFixedSize(452, 248);
  setFont(FormFont());
  QPalette background = palette();
  background.setColor(QPalette::Window, ColorFromRef(kFormColor));
  background.setColor(QPalette::WindowText, Qt::black);
  setPalette(background);
  // FormPaint fills the whole window itself, so Qt need not fill it first.
  setAutoFillBackground(false);

  FlatTitlebar1 = new TFlatTitlebar(this);
  FlatTitlebar1->setGeometry(0, 0, 452, 19);
  FlatTitlebar1->SetCaption(kBarCaption);

  // A child of the title bar, so its place counts from the bar's corner: it starts at 432 and is
  // 19 wide, which ends it one pixel short of the bar's 452.
  FlatButton4 = new TFlatButton(FlatTitlebar1);
  FlatButton4->setGeometry(432, 0, 19, 19);
  FlatButton4->SetGlyph(QStringLiteral(":/glyphs/cross.bmp"));
  FlatButton4->SetTransparent(true);

  Label1 = new TLabel(this);
  Label1->move(10, 34);
  Label1->SetCaption(QStringLiteral("Verzeichnis:"));

  FlatEdit1 = new TFlatEdit(this);
  FlatEdit1->setGeometry(10, 52, 170, 19);

  FlatButton1 = new TFlatButton(this);
  FlatButton1->setGeometry(189, 49, 25, 25);
  FlatButton1->SetGlyph(QStringLiteral(":/glyphs/folder.bmp"));

  FlatRadioButton1 = new TFlatRadioButton(this);
  FlatRadioButton1->setGeometry(9, 79, 223, 17);
  FlatRadioButton1->SetCaption(QStringLiteral("Wort vor dem \"-\" im Dateinamen sortieren"));
  FlatRadioButton2 = new TFlatRadioButton(this);
  FlatRadioButton2->setGeometry(9, 96, 237, 17);
  FlatRadioButton2->SetCaption(QStringLiteral("Nach dem Interpreten im ID3-Tag sortieren "));
  FlatRadioButton3 = new TFlatRadioButton(this);
  FlatRadioButton3->setGeometry(9, 115, 237, 17);
  FlatRadioButton3->SetCaption(QStringLiteral("Nach dem Album im ID3-Tag sortieren "));
  FlatRadioButton1->SetChecked(true);

  FlatCheckBox1 = new TFlatCheckBox(this);
  FlatCheckBox1->setGeometry(10, 143, 217, 17);
  // The sentence is too long for one line and continues in Label2 below. Label2Click toggles this
  // box, so both lines react to a click.
  FlatCheckBox1->SetCaption(QStringLiteral("Jedes neue Wort im \"Ordner Namen\" mit"));
  FlatCheckBox1->SetChecked(true);

  Label2 = new TLabel(this);
  Label2->move(27, 158);
  Label2->SetCaption(QStringLiteral("einem Großbuchstaben beginnen."));

  FlatButton2 = new TFlatButton(this);
  FlatButton2->setGeometry(11, 189, 162, 25);
  FlatButton2->SetCaption(QStringLiteral("Start"));
  FlatButton2->SetGlyph(QStringLiteral(":/glyphs/loudspeaker.bmp"));

  FlatButton3 = new TFlatButton(this);
  FlatButton3->setGeometry(193, 189, 25, 25);
  FlatButton3->SetGlyph(QStringLiteral(":/glyphs/info.bmp"));

  FlatMemo1 = new TFlatMemo(this);
  FlatMemo1->setGeometry(258, 33, 185, 169);
  FlatMemo1->SetLines(kHelpText);

  FlatProgressBar1 = new TFlatProgressBar(this);
  FlatProgressBar1->setGeometry(2, 224, 444, 16);
  FlatProgressBar1->SetMin(0);
  FlatProgressBar1->SetMax(100);
  // A child hidden explicitly stays hidden when its window is shown; the bar appears only when a
  // run calls SetProgressVisible.
  FlatProgressBar1->hide();

  // Tab goes edit, memo, the checked radio button, check box; the flat buttons hold places in
  // the order but are no tab stops.
  QWidget::setTabOrder(FlatEdit1, FlatButton1);
  // Each call puts its second widget right behind its first, so the pairs must stay in this
  // front-to-back order to form one chain.
  QWidget::setTabOrder(FlatButton1, FlatButton2);
  QWidget::setTabOrder(FlatButton2, FlatMemo1);
  QWidget::setTabOrder(FlatMemo1, FlatButton3);
  QWidget::setTabOrder(FlatButton3, FlatRadioButton1);
  QWidget::setTabOrder(FlatRadioButton1, FlatRadioButton2);
  QWidget::setTabOrder(FlatRadioButton2, FlatRadioButton3);
  QWidget::setTabOrder(FlatRadioButton3, FlatCheckBox1);

  MP3Tag1->SetName("MP3Tag1");
  MP3Tag1->SetGenreID(0);
  MP3Tag1->SetEditAutoSave(true);

  // Named as the members are, for accessibility tools and tests.
  const std::pair<QObject*, const char*> names[] = {{FlatTitlebar1, "FlatTitlebar1"},
                                                    {FlatButton4, "FlatButton4"},
                                                    {Label1, "Label1"},
                                                    {FlatEdit1, "FlatEdit1"},
                                                    {FlatButton1, "FlatButton1"},
                                                    {FlatRadioButton1, "FlatRadioButton1"},
                                                    {FlatRadioButton2, "FlatRadioButton2"},
                                                    {FlatRadioButton3, "FlatRadioButton3"},
                                                    {FlatCheckBox1, "FlatCheckBox1"},
                                                    {Label2, "Label2"},
                                                    {FlatButton2, "FlatButton2"},
                                                    {FlatButton3, "FlatButton3"},
                                                    {FlatMemo1, "FlatMemo1"},
                                                    {FlatProgressBar1, "FlatProgressBar1"}};
  for (const auto& [object, name] : names) object->setObjectName(QLatin1String(name));

  connect(FlatButton1, &TFlatButton::clicked, this, &TForm1::FlatButton1Click);
  connect(FlatButton2, &TFlatButton::clicked, this, &TForm1::FlatButton2Click);
  connect(FlatButton3, &TFlatButton::clicked, this, &TForm1::FlatButton3Click);
  connect(FlatButton4, &TFlatButton::clicked, this, &TForm1::FlatButton4Click);
  connect(Label2, &TLabel::clicked, this, &TForm1::Label2Click);

  // The window is not shown yet; Qt remembers the request, and the check box has the focus once
  // the window becomes active, although the edit comes first in the tab order.
  FlatCheckBox1->setFocus();
  FormCreate();
}

// Defined here because the header only declares TMP3Tag, and the unique_ptr needs the complete
// type to delete it.
TForm1::~TForm1() = default;

void TForm1::FormCreate() {
  QGuiApplication::setApplicationDisplayName(ApplicationTitle());
}

// Opens a painter on the window, which Qt allows only during a paint event, so paintEvent is the
// place to call it from.
void TForm1::FormPaint() {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Window));
  painter.setPen(Qt::black);
  // A one-pixel pen draws one pixel beyond the rectangle's width and height. Reduced from 452 by
  // 248 to 451 by 247, the frame lands on columns 0 and 451 and rows 0 and 247; at full size its
  // right and bottom edges would fall outside.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TForm1::paintEvent(QPaintEvent*) {
  FormPaint();
}

void TForm1::showEvent(QShowEvent* event) {
  // Show events can come again, for example after hiding, and must not move a window the user has
  // placed elsewhere.
  if (!placed_) {
    placed_ = true;
    CentreOnScreen(*this, screen());
  }
  QWidget::showEvent(event);
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (running_) {
    // The run ends after the file in hand and then closes the window again.
    closeRequested_ = true;
    event->ignore();
    return;
  }
  event->accept();
}

void TForm1::FlatButton1Click() {
  const auto folder = dialogs_.PickFolder(this, QStringLiteral("Sortier-Verzeichnis:"));
  // When the picker returns no folder, the field is emptied and does not keep its earlier text.
  FlatEdit1->setText(folder.value_or(QString()));
}

void TForm1::FlatButton2Click() {
  // Start pressed again while a run handles its events would begin a second run inside the
  // first one over the same files.
  if (running_) return;
  // Must be set before RunSort, whose event handling can bring in another Start click or a close
  // request.
  running_ = true;
  closeRequested_ = false;
  RunFrontEnd frontEnd(*this);
  SystemFileOps fileOps;
  const RunResult result = RunSort(frontEnd, fileOps, *MP3Tag1);
  // Must come before close() below, since closeEvent refuses to close while this is set.
  running_ = false;
  // The run has reset and hidden the progress bar on its way out.
  if (!result.error.empty()) dialogs_.ShowError(FromCore(result.error));
  // A close request held back during the run is carried out now, after any error has been shown.
  // This second closeEvent finds running_ false and accepts.
  if (closeRequested_) {
    closeRequested_ = false;
    close();
  }
}

void TForm1::FlatButton3Click() {
  if (!infoWindow_) return;
  // Kept above this window, which gets the activation back when the Info window closes.
  infoWindow_->winId();
  // A widget has no window handle until its native window exists; the winId() call above creates
  // it, so the link is already made at the first showing.
  if (QWindow* info = infoWindow_->windowHandle(); info && windowHandle())
    info->setTransientParent(windowHandle());
  // Blocks in its own event loop until the Info window closes. Opened from a click handled during
  // a run, it holds up that run for as long.
  infoWindow_->exec();
}

void TForm1::FlatButton4Click() {
  // Goes through closeEvent, so during a run it only asks the run to stop.
  close();
}

void TForm1::Label2Click() {
  FlatCheckBox1->SetChecked(!FlatCheckBox1->Checked());
}

}  // namespace ordalo
