#include "idle/watch_session.h"

#include <cstdint>

namespace lumora {

namespace {

// Longer keys are cut and given a hash of the whole, so that the name stays
// within a file name's 255 bytes and two long displays stay apart.
constexpr std::size_t kLongestKey = 200;

constexpr char kHex[] = "0123456789ABCDEF";

bool Set(const char* value) { return value != nullptr && value[0] != '\0'; }

bool AllDigits(const std::string& text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The X server a display names: "[host]:number[.screen]", with the screen
// left out (the idle time is the server's) and "unix" as the local host
// Xlib takes it for. A name of any other form is kept as it stands.
std::string XServer(std::string name) {
  const std::size_t colon = name.rfind(':');
  if (colon == std::string::npos) return name;
  std::string number = name.substr(colon + 1);
  const std::size_t dot = number.find('.');
  if (dot != std::string::npos && AllDigits(number.substr(dot + 1))) number.resize(dot);
  if (!AllDigits(number)) return name;
  std::string host = name.substr(0, colon);
  if (host == "unix") host.clear();
  return host + ":" + number;
}

// A Wayland display's socket, relative to the runtime directory when it
// lies in it.
std::string WaylandSocket(const std::string& name, std::string runtime) {
  while (runtime.size() > 1 && runtime.back() == '/') runtime.pop_back();
  if (name.size() > runtime.size() + 1 && !runtime.empty() && runtime[0] == '/' &&
      name.compare(0, runtime.size(), runtime) == 0 && name[runtime.size()] == '/') {
    return name.substr(runtime.size() + 1);
  }
  return name;
}

// The key as part of a file name: every byte but letters, digits and
// "._:-" as %XX, so that no name reaches out of the folder.
std::string FileNamePart(const std::string& key) {
  std::string out;
  for (const char c : key) {
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.' ||
        u == '_' || u == ':' || u == '-') {
      out += c;
    } else {
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 15];
    }
  }
  if (out.size() <= kLongestKey) return out;
  std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a
  for (const char c : key) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  }
  std::string tail = "~";
  for (int shift = 60; shift >= 0; shift -= 4) tail += kHex[(hash >> shift) & 15];
  return out.substr(0, kLongestKey - tail.size()) + tail;
}

}  // namespace

std::optional<WatchSession> WatchSessionFor(const char* waylandDisplay, const char* xDisplay,
                                            const std::string& runtimeDirectory) {
  if (Set(waylandDisplay)) {
    return WatchSession{std::string("Wayland display ") + waylandDisplay,
                        "lumora-idle.wayland." +
                            FileNamePart(WaylandSocket(waylandDisplay, runtimeDirectory)) +
                            ".lock"};
  }
  if (Set(xDisplay)) {
    return WatchSession{std::string("X display ") + xDisplay,
                        "lumora-idle.x11." + FileNamePart(XServer(xDisplay)) + ".lock"};
  }
  return std::nullopt;
}

}  // namespace lumora
