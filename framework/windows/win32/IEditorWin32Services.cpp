// The window-system services an editor offers its controls on Windows:
// directories, the file and colour dialogs and the web link.
#include <windows.h>
// The dialog, shell and Internet headers need <windows.h> first.
#include <commdlg.h>
#include <shellapi.h>
#include <wininet.h>

#include <cstring>

#include "framework/windows/win32/IEditorWin32.h"

namespace {

// Buffer size in characters, terminator included, for module paths and chosen file names.
constexpr int kPathChars = 256;

// Replaces out's contents with length bytes of text plus a terminator. out must be non-null, and
// nothing is written if Resize yields null.
void SetText(GrowBuf* out, const char* text, size_t length) {
  if (char* data = static_cast<char*>(out->Resize(static_cast<int32_t>(length) + 1))) {
    std::memcpy(data, text, length);
    data[length] = '\0';
  }
}

void SetDirectoryOfModule(GrowBuf* out, HMODULE module) {
  char path[kPathChars] = {};
  // A null module gives the host executable's path. A result of 0 (failure) or kPathChars
  // (truncated) falls back to empty text, which yields an empty directory.
  const DWORD length = GetModuleFileNameA(module, path, kPathChars);
  SetDirectoryOfPath(out, length > 0 && length < kPathChars ? path : "");
}

// Puts the prompt into the colour dialog's title once it is up.
UINT_PTR CALLBACK ColourDialogHook(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    const auto* choose = reinterpret_cast<const CHOOSECOLORA*>(lParam);
    // lCustData carries the prompt pointer that PromptColour stored. Returning 0 lets the dialog's
    // default handling go on.
    if (const char* prompt = reinterpret_cast<const char*>(choose->lCustData)) {
      SetWindowTextA(dialog, prompt);
    }
  }
  return 0;
}

}  // namespace

void SetDirectoryOfPath(GrowBuf* out, const char* path) {
  if (!out) return;
  out->Resize(0);
  // Example: "C:\Plug\a.dll" gives "C:\Plug\", which is 7 + 1 = 8 characters. "C:\Plug\" gives
  // empty, because its backslash is last; so do a null path and a path with no backslash.
  const char* slash = path ? std::strrchr(path, '\\') : nullptr;
  if (!slash || slash[1] == '\0') {
    SetText(out, "", 0);
    return;
  }
  SetText(out, path, static_cast<size_t>(slash - path) + 1);
}

void IEditorWin32::HostDirectory(GrowBuf* out) {
  // A null module handle names the host's executable.
  SetDirectoryOfModule(out, nullptr);
}

void IEditorWin32::ModuleDirectory(GrowBuf* out) {
  SetDirectoryOfModule(out, Instance());
}

void IEditorWin32::PromptFileName(GrowBuf* out, int action, const char* directory) {
  if (!out) return;
  // The result starts empty, so a cancel, a failed dialog or no open window all leave empty text.
  SetText(out, "", 0);
  if (!window_.Handle()) return;
  char path[kPathChars] = {};
  OPENFILENAMEA dialog = {};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = window_.Handle();
  dialog.lpstrFile = path;
  // One less than the buffer, so the zeroed last character always stays a terminator.
  dialog.nMaxFile = kPathChars - 1;
  if (directory && directory[0]) dialog.lpstrInitialDir = directory;
  BOOL chosen = FALSE;
  // Action 1 is a save dialog that asks before overwriting; any other value opens an existing
  // file.
  if (action == 1) {
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
    chosen = GetSaveFileNameA(&dialog);
  } else {
    dialog.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    chosen = GetOpenFileNameA(&dialog);
  }
  if (chosen) SetText(out, path, std::strlen(path));
}

bool IEditorWin32::PromptColour(IPixelColor* colour, const char* prompt) {
  if (!window_.Handle() || !colour) return false;
  // The dialog needs 16 custom colours. They are made on first use and kept for the editor's life,
  // so later dialogs show the earlier picks.
  if (!customColours_) customColours_ = std::make_unique<COLORREF[]>(16);
  CHOOSECOLORA dialog = {};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = window_.Handle();
  dialog.rgbResult = RGB(colour->red, colour->green, colour->blue);
  dialog.lpCustColors = customColours_.get();
  // CC_RGBINIT starts the dialog from the given colour, and CC_ENABLEHOOK is what makes
  // ColourDialogHook run.
  dialog.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR | CC_SOLIDCOLOR | CC_ENABLEHOOK;
  dialog.lCustData = reinterpret_cast<LPARAM>(prompt);
  dialog.lpfnHook = ColourDialogHook;
  // On cancel the colour is left unchanged; alpha is never touched.
  if (!ChooseColorA(&dialog)) return false;
  colour->red = GetRValue(dialog.rgbResult);
  colour->green = GetGValue(dialog.rgbResult);
  colour->blue = GetBValue(dialog.rgbResult);
  return true;
}

bool IEditorWin32::OpenWebLink(const char* link, const char* caption, const char* confirmText,
                               const char* errorText) {
  // Asks only when confirmText is given. Any answer but Yes stops here, with no error box.
  if (confirmText && MessageBoxA(window_.Handle(), confirmText, caption, MB_YESNO) != IDYES)
    return false;
  DWORD connection = 0;
  // A null link or no connection skips straight to the error box. ShellExecuteA results above 32
  // mean success.
  if (link && InternetGetConnectedState(&connection, 0)) {
    const HINSTANCE result =
        ShellExecuteA(window_.Handle(), "open", link, nullptr, nullptr, SW_SHOWNORMAL);
    if (reinterpret_cast<INT_PTR>(result) > 32) return true;
  }
  // The error box appears only when errorText is given; without it, failure is silent.
  if (errorText) MessageBoxA(window_.Handle(), errorText, caption, MB_OK);
  return false;
}
