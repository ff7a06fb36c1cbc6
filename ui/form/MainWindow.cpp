// SPDX-License-Identifier: MIT
#include "MainWindow.h"

#include "FileOps.h"
#include "MP3Tag.h"
#include "OrdaloConfig.h"
#include "SortRun.h"

namespace ordalo {

namespace {

constexpr const char* kBarCaption = "::: " ORDALO_PUBLISHER_SITE "  Ordalo";

}  // namespace

// The run as the window drives it: the directory from the field, questions and the summary
// through the dialogs, the progress bar on the window, and the window's events once per file.
//
// The mode and the option are taken once, when Start is pressed; clicks during a run change the
// buttons for the next run. The run asks for the mode before each pass and for the option at
// each file, and the controls stay live during a run: answered from the buttons, changing the
// mode mid-run used to start a second pass that counted the moved files again, and it would
// still sort one run in two modes.
class MainWindow::RunFrontEnd : public SortFrontEnd {
 public:
  explicit RunFrontEnd(MainWindow& window)
      : window_(window),
        modes_{window.FlatRadioButton1.Checked(), window.FlatRadioButton2.Checked(),
               window.FlatRadioButton3.Checked()},
        capitalise_(window.FlatCheckBox1.Checked()) {}

  std::string DirectoryText() override { return window_.FlatEdit1.Text(); }
  bool IsModeChecked(SortMode mode) override {
    switch (mode) {
      case smFileName:
        return modes_[0];
      case smTagArtist:
        return modes_[1];
      case smTagAlbum:
        return modes_[2];
    }
    return false;
  }
  bool CapitaliseChecked() override { return capitalise_; }

  bool AskConfirmation(const std::string& text) override {
    return window_.dialogs_.AskConfirmation(text) && !window_.closeRequested_;
  }
  bool AskWarning(const std::string& text) override {
    return window_.dialogs_.AskWarning(text) && !window_.closeRequested_;
  }
  void ShowMessage(const std::string& text) override { window_.dialogs_.ShowMessage(text); }

  void SetProgressMax(int max) override { window_.FlatProgressBar1.SetMax(max); }
  void SetProgressPosition(int position) override {
    window_.FlatProgressBar1.SetPosition(position);
  }
  void SetProgressVisible(bool visible) override { window_.FlatProgressBar1.SetVisible(visible); }
  void ProcessPendingEvents() override { window_.host_.ProcessPendingEvents(); }
  bool StopRequested() override { return window_.closeRequested_; }

 private:
  MainWindow& window_;
  const bool modes_[3];
  const bool capitalise_;
};

MainWindow::MainWindow(MainWindowHost& host, Dialogs& dialogs, const TextMeasure& measure)
    : Form(host, measure, kApplicationTitle, {452, 248}),
      MP3Tag1(std::make_unique<TMP3Tag>()),
      host_(host),
      dialogs_(dialogs) {
  Add(FlatTitlebar1);
  Add(FlatButton4, &FlatTitlebar1);
  for (Control* control : std::initializer_list<Control*>{
           &Label1, &FlatEdit1, &FlatButton1, &FlatRadioButton1, &FlatRadioButton2,
           &FlatRadioButton3, &FlatCheckBox1, &Label2, &FlatButton2, &FlatButton3, &FlatMemo1,
           &FlatProgressBar1})
    Add(*control);

  FlatTitlebar1.SetBounds({0, 0, 452, 19});
  FlatTitlebar1.SetCaption(kBarCaption);
  FlatButton4.SetBounds({432, 0, 19, 19});
  FlatButton4.SetGlyph(GlyphBitmap(Glyph::Cross));
  FlatButton4.SetTransparent(true);

  Label1.SetBounds({10, 34, 0, 0});
  Label1.SetCaption("Verzeichnis:");
  FlatEdit1.SetBounds({10, 52, 170, 19});
  FlatButton1.SetBounds({189, 49, 25, 25});
  FlatButton1.SetGlyph(GlyphBitmap(Glyph::Folder));

  FlatRadioButton1.SetBounds({9, 79, 223, 17});
  FlatRadioButton1.SetCaption("Wort vor dem \"-\" im Dateinamen sortieren");
  FlatRadioButton2.SetBounds({9, 96, 237, 17});
  FlatRadioButton2.SetCaption("Nach dem Interpreten im ID3-Tag sortieren ");
  FlatRadioButton3.SetBounds({9, 115, 237, 17});
  FlatRadioButton3.SetCaption("Nach dem Album im ID3-Tag sortieren ");
  FlatRadioButton1.SetChecked(true);

  FlatCheckBox1.SetBounds({10, 143, 217, 17});
  FlatCheckBox1.SetCaption("Jedes neue Wort im \"Ordner Namen\" mit");
  FlatCheckBox1.SetChecked(true);
  Label2.SetBounds({27, 158, 0, 0});
  Label2.SetCaption("einem Großbuchstaben beginnen.");

  FlatButton2.SetBounds({11, 189, 162, 25});
  FlatButton2.SetCaption("Start");
  FlatButton2.SetGlyph(GlyphBitmap(Glyph::Loudspeaker));
  FlatButton3.SetBounds({193, 189, 25, 25});
  FlatButton3.SetGlyph(GlyphBitmap(Glyph::Info));

  FlatMemo1.SetBounds({258, 33, 185, 169});
  FlatMemo1.SetLines({
      "Bitte geben Sie ein Verzeichnis ",
      "an, \"Ordalo\" sucht dann die ",
      "MP3's in diesem Verzeichnis, erstellt ",
      "entweder Ordner für:",
      "",
      "- die Interpreten (Wort vor dem \"-\" im ",
      "Dateinamen)  ",
      "- die Interpreten nach dem ID3-Tag",
      "- das Album nach dem ID3-Tag",
      "",
      " und verschiebt die MP3's dort hinein.",
  });

  FlatProgressBar1.SetBounds({2, 224, 444, 16});
  FlatProgressBar1.SetMin(0);
  FlatProgressBar1.SetMax(100);
  FlatProgressBar1.SetVisible(false);

  // Tab goes edit, memo, the checked radio button, check box; the flat buttons hold places in
  // the order but are no tab stops.
  SetTabOrder({&FlatEdit1, &FlatButton1, &FlatButton2, &FlatMemo1, &FlatButton3, &FlatRadioButton1,
               &FlatRadioButton2, &FlatRadioButton3, &FlatCheckBox1});
  SetInitialFocus(FlatCheckBox1);

  MP3Tag1->SetName("MP3Tag1");
  MP3Tag1->SetGenreID(0);
  MP3Tag1->SetEditAutoSave(true);

  FlatButton1.OnClick = [this] { FlatButton1Click(); };
  FlatButton2.OnClick = [this] { FlatButton2Click(); };
  FlatButton3.OnClick = [this] { FlatButton3Click(); };
  FlatButton4.OnClick = [this] { FlatButton4Click(); };
  Label2.OnClick = [this] { Label2Click(); };
}

MainWindow::~MainWindow() = default;

void MainWindow::FormCreate() {
  host_.SetApplicationTitle(kApplicationTitle);
}

void MainWindow::FormPaint(Canvas& canvas) const {
  const Rect client{0, 0, ClientSize().width, ClientSize().height};
  canvas.FillRect(client, kColor);
  canvas.FrameRect(client, kBlack);
}

bool MainWindow::FormCloseQuery() {
  if (!running_) return true;
  closeRequested_ = true;
  return false;
}

void MainWindow::FlatButton1Click() {
  FlatEdit1.SetText(dialogs_.PickFolder(*this, "Sortier-Verzeichnis:").value_or(std::string()));
}

void MainWindow::FlatButton2Click() {
  // Start pressed again while a run handles its events would begin a second run inside the
  // first one over the same files.
  if (running_) return;
  running_ = true;
  closeRequested_ = false;
  RunFrontEnd frontEnd(*this);
  SystemFileOps fileOps;
  const RunResult result = RunSort(frontEnd, fileOps, *MP3Tag1);
  running_ = false;
  // Every end that comes with an error text shows it, whichever end it is; the run has reset
  // and hidden the progress bar on its way out.
  if (!result.error.empty()) dialogs_.ShowError(result.error);
  if (closeRequested_) {
    closeRequested_ = false;
    host_.CloseWindow();
  }
}

void MainWindow::FlatButton3Click() {
  host_.ShowInfoWindow();
}

void MainWindow::FlatButton4Click() {
  host_.CloseWindow();
}

void MainWindow::Label2Click() {
  FlatCheckBox1.SetChecked(!FlatCheckBox1.Checked());
}

}  // namespace ordalo
