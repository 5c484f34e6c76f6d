#include "platform/window/x11/text_input.h"

#include "platform/window/utf8.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <array>
#include <utility>

namespace native::x11 {

Key translateKey(XKeyEvent& event) {
  const KeySym symbol = XLookupKeysym(&event, 0);
  if (symbol >= XK_a && symbol <= XK_z) return Key{static_cast<std::uint32_t>('a' + (symbol - XK_a))};
  if (symbol >= XK_A && symbol <= XK_Z) return Key{static_cast<std::uint32_t>('a' + (symbol - XK_A))};
  if (symbol >= XK_0 && symbol <= XK_9) return Key{static_cast<std::uint32_t>('0' + (symbol - XK_0))};
  if (symbol >= XK_F1 && symbol <= XK_F12)
    return Key{static_cast<std::uint32_t>(Key::F1) + static_cast<std::uint32_t>(symbol - XK_F1)};
  static constexpr std::array<std::pair<KeySym, Key>, 34> named{{
      {XK_BackSpace, Key::Backspace}, {XK_Tab, Key::Tab},           {XK_ISO_Left_Tab, Key::Tab},
      {XK_Return, Key::Enter},        {XK_KP_Enter, Key::KeypadEnter}, {XK_Escape, Key::Escape},
      {XK_space, Key::Space},         {XK_Delete, Key::Delete},     {XK_KP_Delete, Key::Delete},
      {XK_Up, Key::Up},               {XK_KP_Up, Key::Up},          {XK_Down, Key::Down},
      {XK_KP_Down, Key::Down},        {XK_Left, Key::Left},         {XK_KP_Left, Key::Left},
      {XK_Right, Key::Right},         {XK_KP_Right, Key::Right},    {XK_Home, Key::Home},
      {XK_KP_Home, Key::Home},        {XK_End, Key::End},           {XK_KP_End, Key::End},
      {XK_Page_Up, Key::PageUp},      {XK_KP_Page_Up, Key::PageUp}, {XK_Page_Down, Key::PageDown},
      {XK_KP_Page_Down, Key::PageDown}, {XK_Insert, Key::Insert},   {XK_Shift_L, Key::Shift},
      {XK_Shift_R, Key::Shift},       {XK_Control_L, Key::Ctrl},    {XK_Control_R, Key::Ctrl},
      {XK_Alt_L, Key::Alt},           {XK_Alt_R, Key::Alt},         {XK_Super_L, Key::Super},
      {XK_Super_R, Key::Super},
  }};
  for (const auto& [sym, key] : named)
    if (sym == symbol) return key;
  return Key::Unknown;
}

std::uint32_t translateModifiers(unsigned int state) {
  std::uint32_t mods = 0;
  if (state & ShiftMask) mods |= ModShift;
  if (state & ControlMask) mods |= ModCtrl;
  if (state & Mod1Mask) mods |= ModAlt;
  if (state & Mod4Mask) mods |= ModSuper;
  return mods;
}

std::string keySymbolText(KeySym symbol) {
  // Latin-1 symbols are their own code points; symbols with the 0x01000000
  // bit carry any other Unicode code point in their low bits.
  if ((symbol >= 0x20 && symbol <= 0x7e) || (symbol >= 0xa0 && symbol <= 0xff))
    return utf8(static_cast<std::uint32_t>(symbol));
  if ((symbol & 0xff000000) == 0x01000000) {
    const auto c = static_cast<std::uint32_t>(symbol & 0x00ffffff);
    // Surrogate halves are no characters; encoded they would be invalid UTF-8.
    if (c >= 0xd800 && c <= 0xdfff) return {};
    return utf8(c);
  }
  return {};
}

bool isTypedText(const std::string& text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) return false;
  }
  return !text.empty();
}

TextInput::TextInput(Display* display, ::Window window) {
  // The locale and its input-method modifiers belong to the host process;
  // the layer opens whatever input method they select.
  method_ = XOpenIM(display, nullptr, nullptr, nullptr);
  if (method_ == nullptr) return;
  context_ = XCreateIC(method_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, window,
                       XNFocusWindow, window, nullptr);
  if (context_ == nullptr)
    context_ = XCreateIC(method_, XNInputStyle, XIMPreeditNone | XIMStatusNone, XNClientWindow, window,
                         XNFocusWindow, window, nullptr);
  if (context_ == nullptr) {
    XCloseIM(method_);
    method_ = nullptr;
    return;
  }
  XGetICValues(context_, XNFilterEvents, &eventMask_, nullptr);
}

TextInput::~TextInput() {
  if (context_ != nullptr) XDestroyIC(context_);
  if (method_ != nullptr) XCloseIM(method_);
}

void TextInput::focusIn() {
  if (context_ != nullptr) XSetICFocus(context_);
}

void TextInput::focusOut() {
  if (context_ != nullptr) XUnsetICFocus(context_);
}

std::string TextInput::lookUp(XKeyEvent& event) {
  KeySym symbol = NoSymbol;
  if (context_ == nullptr) {
    char ignored[8];
    XLookupString(&event, ignored, sizeof ignored, &symbol, nullptr);
    return keySymbolText(symbol);
  }
  std::string text(32, '\0');
  Status status = 0;
  int length = Xutf8LookupString(context_, &event, text.data(), static_cast<int>(text.size()), &symbol, &status);
  if (status == XBufferOverflow) {
    text.resize(static_cast<std::size_t>(length));
    length = Xutf8LookupString(context_, &event, text.data(), length, &symbol, &status);
  }
  if (status != XLookupChars && status != XLookupBoth) return {};
  text.resize(static_cast<std::size_t>(length));
  return text;
}

}  // namespace native::x11
