#include "platform/win32/full_screen_box.h"

#include <atomic>
#include <memory>

#include "platform/win32/message_loop.h"

namespace lumora {

namespace {

struct Box {
  HWND form;
  std::wstring text;
  std::wstring caption;
  UINT flags;
};

// The form's window under the box open now; one box at a time.
std::atomic<HWND> under{nullptr};
// Whether the form's thread is waiting for a box now.
bool open = false;

// Sees the messages of the box's own loop before the box does.
LRESULT CALLBACK BeforeTheBox(int code, WPARAM wParam, LPARAM lParam) {
  const auto* msg = reinterpret_cast<const MSG*>(lParam);
  if (code == MSGF_DIALOGBOX && msg && msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
    // Typed into the form too, which ends the run by it; the box closes by
    // it as well.
    PostMessageW(under.load(), WM_CHAR, VK_ESCAPE, 1);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The box and its loop. Nothing here touches the form but through its
// window's messages: the form's thread may have ended the run and gone on
// meanwhile.
void RunBox(const Box& box) {
  under = box.form;
  HHOOK hook = SetWindowsHookExW(WH_MSGFILTER, BeforeTheBox, nullptr, GetCurrentThreadId());
  MessageBoxW(nullptr, box.text.c_str(), box.caption.c_str(), box.flags);
  if (hook) UnhookWindowsHookEx(hook);
}

DWORD WINAPI BoxThread(void* data) {
  const std::unique_ptr<Box> box(static_cast<Box*>(data));
  RunBox(*box);
  return 0;
}

}  // namespace

void FullScreenBox::Show(HWND form, const std::wstring& text, const std::wstring& caption,
                         UINT flags, const bool& quitRequested,
                         const std::function<void()>& beforeInput) {
  auto box = std::make_unique<Box>(Box{form, text, caption, flags});
  struct Opened {
    Opened() { open = true; }
    ~Opened() { open = false; }
  } opened;
  HANDLE thread = CreateThread(nullptr, 0, BoxThread, box.get(), 0, nullptr);
  if (!thread) {
    // No thread to be had: the box's own loop runs this thread's messages,
    // and the run's end closes the box (QuitMessageLoop).
    RunBox(*box);
    return;
  }
  box.release();  // the thread's now
  RunMessageLoop(quitRequested, beforeInput, thread);
  // A box still open when the run ended stays until the process ends.
  CloseHandle(thread);
}

bool FullScreenBox::Open() { return open; }

}  // namespace lumora
