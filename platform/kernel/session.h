// The session: one virtual Windows shared by every program of a user on a display, held in a
// shared-memory file. The first program creates it, with all its space reserved, and the last
// one to leave removes it; one whose programs have all died is made afresh by the next.
//
//   kernel::SessionOptions o;  o.name = "test-1234";  o.arenaBytes = 1 << 20;
//   std::string error;
//   auto session = kernel::Session::Open(o, &error);   // null on failure, error says why
//   kernel::Session::MakeCurrent(session.get());       // the Windows API works on it
//
// A process may hold several attachments (tests and benchmarks do); the API works on the one
// made current. Program entry (entry.h) does all of this for programs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/kernel/session_store.h"

namespace kernel {

// The largest arena: the most that the CMOS extended-memory word (in KB) can describe.
inline constexpr uint32_t kMaxArenaKB = 0xFFFF;

struct SessionOptions {
  std::string name;                         // "" = the user's session on this display
  uint32_t arenaBytes = 16u * 1024 * 1024;  // used only when the session is created
  uint16_t windowsVersion = 0x0A03;         // likewise: 3.10 (0x0A03) or 3.00 (0x0003)
  uint32_t swapFileKB = 0;                  // likewise: the swap file MemManInfo reports
  bool create = true;                       // false: attach only to a session that exists
};

// Folder of the sessions: $XDG_RUNTIME_DIR, else /dev/shm/kestrune-<uid>, made with mode 0700.
// Either must be the user's own and closed to others' writes, or no session opens there.
std::string SessionFolder();

// File of a session: <folder>/kestrune-<uid>-<name>.session, where the default name is the
// display ($DISPLAY, or "headless"). Characters other than letters, digits, '.', '-' and '_'
// become '_'. The file is opened without following links and only when it is the user's alone.
std::string SessionPath(const std::string& name);

// Settings of the current session (0 when none is attached).
uint32_t CurrentArenaBytes();
uint16_t CurrentWindowsVersion();

class Session {
 public:
  static std::unique_ptr<Session> Open(const SessionOptions& options, std::string* error);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The attachment the Windows API calls of this process use (null: none).
  static void MakeCurrent(Session* s);
  static Session* Current();

  const std::string& path() const { return path_; }
  bool created() const { return created_; }
  uint16_t windowsVersion() const;
  uint32_t arenaBytes() const;
  uint32_t swapFileKB() const;

  // Registers this attachment as a running task of module `moduleName` (at most 8 characters
  // are kept, upper-cased); `path` is what GetModuleFileName reports. Returns the task's
  // instance handle and the previous instance (0 when no other instance of the module lives).
  struct TaskStart {
    HTASK hTask = 0;
    HINSTANCE hInstance = 0;
    HINSTANCE hPrevInstance = 0;
    HMODULE hModule = 0;
  };
  bool StartTask(const std::string& moduleName, const std::string& path, TaskStart* out);
  // Ends the task: frees its blocks and heap items; the module goes when its last instance does.
  void EndTask();
  HTASK currentTask() const { return task_; }
  HINSTANCE currentInstance() const { return instance_; }

  // The first byte of this process's mapping (tests inspect the layout through it).
  uint8_t* base() const { return base_; }

 private:
  struct Key {
    explicit Key() = default;
  };

 public:
  explicit Session(Key) {}

 private:
  friend detail::Header& detail::HeaderOf(Session&);
  friend uint8_t* detail::BaseOf(Session&);
  friend uint16_t detail::CurrentTaskOf(Session&);
  friend uint32_t detail::AttachmentSerialOf(Session&);
  friend class detail::Locked;
  bool Initialise(const SessionOptions& options, std::string* error);
  void Detach();

  std::string path_;
  int fd_ = -1;
  uint8_t* base_ = nullptr;
  size_t mapped_ = 0;
  int processSlot_ = -1;
  uint32_t serial_ = 0;
  bool created_ = false;
  HTASK task_ = 0;
  HINSTANCE instance_ = 0;
};

}  // namespace kernel
