// SPDX-License-Identifier: MIT
#include "Win32InfoWindow.h"

#include "Language.h"
#include "Picture.h"
#include "Resources.h"

namespace ordalo {

Win32InfoWindow::Win32InfoWindow(HWND owner, LinkOpener& opener)
    : Win32Form(opener), owner_(owner) {
  // The picture with its tagline in the texts' language.
  const int picture =
      TextLanguage() == Language::German ? kInfoPictureResource : kInfoPictureEnglishResource;
  model_.picture.SetPicture(std::make_shared<const Bitmap>(ResourcePicture(picture)));
  // Closing only hides it: the owner comes back first, so that it takes the activation.
  window_.Create(model_, kInfoWindowClass, owner, [this] {
    ::EnableWindow(owner_, TRUE);
    window_.Hide();
  });
}

// Each showing starts with no control focused, on the window itself.
void Win32InfoWindow::ShowModal() {
  model_.MoveFocus(model_.InitialFocus());
  window_.ShowModal(owner_);
}

}  // namespace ordalo
