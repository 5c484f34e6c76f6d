#include "tests/window/window_test_support.h"

#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace window_test {
namespace {

// A virtual X server of this process, started on first use and stopped
// when the process ends.
class PrivateServer {
 public:
  PrivateServer() {
    const std::string program = findOnPath("Xvfb");
    int pipeFds[2];
    if (program.empty() || pipe(pipeFds) != 0) return;
    const std::string fd = std::to_string(pipeFds[1]);
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24",
                          "-nolisten", "tcp", "-noreset", nullptr};
    pid_ = fork();
    if (pid_ == 0) {
      // The server ends with this process, however it ends, and keeps out
      // of its output.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      close(pipeFds[0]);
      execv(program.c_str(), const_cast<char**>(argv));
      _exit(127);
    }
    close(pipeFds[1]);
    if (pid_ < 0) {
      pid_ = 0;
      close(pipeFds[0]);
      return;
    }
    // The server writes its display number once it accepts connections.
    std::string number;
    char c = 0;
    while (read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
    close(pipeFds[0]);
    if (!number.empty()) setenv("DISPLAY", (":" + number).c_str(), 1);
  }
  ~PrivateServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }

 private:
  static std::string findOnPath(const char* name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
      const std::size_t end = std::min(dirs.find(':', start), dirs.size());
      const std::string candidate = dirs.substr(start, end - start) + "/" + name;
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
      start = end + 1;
    }
    return {};
  }

  pid_t pid_ = 0;
};

struct Session {
  PrivateServer server;
  Display* display = XOpenDisplay(nullptr);
  ~Session() {
    if (display != nullptr) XCloseDisplay(display);
  }
};

Session& session() {
  static Session s;
  return s;
}

}  // namespace

Display* testDisplay() { return session().display; }

native::EventHandler Recorder::handler() {
  return [this](const native::Event& event) {
    events.push_back({event, std::string(event.text)});
    if (also) also(event);
  };
}

std::size_t Recorder::count(native::EventType type) const {
  std::size_t n = 0;
  for (const auto& r : events) n += r.event.type == type ? 1 : 0;
  return n;
}

std::vector<Recorded> Recorder::only(std::initializer_list<native::EventType> types) const {
  std::vector<Recorded> out;
  for (const auto& r : events)
    for (auto t : types)
      if (r.event.type == t) out.push_back(r);
  return out;
}

bool pumpUntil(native::Window& window, const std::function<bool()>& done) {
  for (int i = 0; i < 400; ++i) {
    XSync(testDisplay(), False);
    window.processEvents();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

void pumpFor(native::Window& window, int milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < end) {
    XSync(testDisplay(), False);
    window.processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

std::unique_ptr<native::Window> openWindow(Recorder& recorder, std::uintptr_t parent, std::uint32_t width,
                                           std::uint32_t height) {
  auto window = native::Window::create();
  window->setEventHandler(recorder.handler());
  window->setParent(parent);
  window->setDefaultSize(width, height);
  window->setTitle("window test");
  if (!window->realise()) return nullptr;
  window->show();
  if (!pumpUntil(*window, [&] { return recorder.count(native::EventType::Exposed) > 0; })) return nullptr;
  return window;
}

void rootPosition(std::uintptr_t window, int& x, int& y) {
  Display* d = testDisplay();
  ::Window child = None;
  XTranslateCoordinates(d, static_cast<::Window>(window), DefaultRootWindow(d), 0, 0, &x, &y, &child);
}

::Window makeHostWindow(int x, int y, unsigned width, unsigned height) {
  Display* d = testDisplay();
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  ::Window w = XCreateWindow(d, DefaultRootWindow(d), x, y, width, height, 0, CopyFromParent, InputOutput,
                             CopyFromParent, CWOverrideRedirect, &attributes);
  XMapRaised(d, w);
  XSync(d, False);
  return w;
}

void movePointer(int rootX, int rootY) {
  XTestFakeMotionEvent(testDisplay(), -1, rootX, rootY, CurrentTime);
  XSync(testDisplay(), False);
}

void pressButton(unsigned xButton, bool down) {
  XTestFakeButtonEvent(testDisplay(), xButton, down ? True : False, CurrentTime);
  XSync(testDisplay(), False);
}

bool pressKey(unsigned long symbol, bool down) {
  const KeyCode code = XKeysymToKeycode(testDisplay(), symbol);
  if (code == 0) return false;
  XTestFakeKeyEvent(testDisplay(), code, down ? True : False, CurrentTime);
  XSync(testDisplay(), False);
  return true;
}

}  // namespace window_test
