/*
 * Puts DOS text rules on top of host FILE streams. The host streams are opened as binary, and the
 * translation happens in GetText and PutText. dos_fgetc reads through dos_fread, while dos_fputc,
 * dos_fputs and the printf calls write through dos_fwrite, so the change of direction is handled
 * in those two and in dos_fgets. The caller owns a stream until dos_fclose or dos_fabandon frees
 * it; for a stream from dos_fopen_replace, that choice also decides whether the new content takes
 * effect.
 */
#include "platform/kernel/dos_stdio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/kernel/atomic_file.h"
#include "platform/kernel/dos_path.h"

struct DosFile {
  FILE* fp = nullptr;
  bool text = true;
  bool ctrlZ = false;  // a 1Ah has ended the text
  // None, after opening or a seek, means that either a read or a write may follow directly.
  enum class Last { None, Read, Write } last = Last::None;
  std::unique_ptr<kernel::FileReplacement> replacement;  // set for dos_fopen_replace
};

namespace {

constexpr int kCtrlZ = 0x1A;

// C streams need a seek between reading and writing; the DOS programs do not always make one.
void Switch(DosFile* f, DosFile::Last to) {
  // Seeking by 0 keeps the position but meets the C rule for changing direction on a stream.
  if (f->last != DosFile::Last::None && f->last != to) fseek(f->fp, 0, SEEK_CUR);
  f->last = to;
}

int GetText(DosFile* f) {
  // The end is sticky: reads keep returning EOF until dos_fseek clears the flag.
  if (f->ctrlZ) return EOF;
  int c = getc_unlocked(f->fp);
  if (c == kCtrlZ) {
    f->ctrlZ = true;
    ungetc(c, f->fp);  // the position stays at the mark
    return EOF;
  }
  if (c == '\r') {
    int d = getc_unlocked(f->fp);
    if (d == '\n') return '\n';
    // A CR without LF is returned as it is. The byte after it goes back, so that a 1Ah there still
    // ends the text on the next call.
    if (d != EOF) ungetc(d, f->fp);
  }
  return c;
}

bool PutText(DosFile* f, const char* data, size_t n) {
  // Each stretch between newlines goes out in one write: "A\nB" is written as "A", CR LF, "B". A
  // CR already in the data is not looked at, so "\r\n" comes out as CR CR LF.
  while (n > 0) {
    const void* nl = std::memchr(data, '\n', n);
    size_t run = nl ? static_cast<size_t>(static_cast<const char*>(nl) - data) : n;
    if (run && fwrite(data, 1, run, f->fp) != run) return false;
    data += run;
    n -= run;
    if (n) {
      if (fwrite("\r\n", 1, 2, f->fp) != 2) return false;
      ++data;
      --n;
    }
  }
  return true;
}

// A C-library mode ("r", "w+", "ab", "rt" ...) and the host file a DOS path names.
struct OpenRequest {
  char kind = 0;  // 'r', 'w' or 'a'
  bool plus = false;
  bool binary = false;
  std::string host;
};

// False, with errno set, for a mode the DOS library refuses or a path that names no file.
bool ParseOpen(const char* dosPath, const char* mode, OpenRequest& out) {
  if (!dosPath || !mode) return false;
  out.kind = mode[0];
  if (out.kind != 'r' && out.kind != 'w' && out.kind != 'a') {
    errno = EINVAL;
    return false;
  }
  // An empty mode has been refused above, so starting at mode + 1 stays inside the string. The
  // order is free: "r+b" and "rb+" mean the same.
  for (const char* m = mode + 1; *m; ++m) {
    if (*m == '+') out.plus = true;
    else if (*m == 'b') out.binary = true;
    else if (*m != 't') {
      errno = EINVAL;
      return false;
    }
  }
  auto host = kernel::DosPathToHost(dosPath);
  if (!host) {
    errno = ENOENT;
    return false;
  }
  out.host = std::move(*host);
  return true;
}

}  // namespace

DosFile* dos_fopen(const char* dosPath, const char* mode) {
  OpenRequest req;
  if (!ParseOpen(dosPath, mode, req)) return nullptr;
  int flags = O_CLOEXEC | O_NONBLOCK | (req.plus ? O_RDWR : req.kind == 'r' ? O_RDONLY : O_WRONLY);
  if (req.kind != 'r') flags |= O_CREAT;
  // Each write then lands at the file's end whatever the position, so a seek in an "a+" stream
  // matters to reads only.
  if (req.kind == 'a') flags |= O_APPEND;
  // Without blocking, so that a pipe in a file's place cannot hang the program; only regular
  // files are files here, and "w" truncates only once that is known.
  int fd = open(req.host.c_str(), flags, 0666);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (req.kind == 'w' && ftruncate(fd, 0) != 0)) {
    close(fd);
    // Set after close, which could change errno itself.
    errno = EACCES;
    return nullptr;
  }
  // Non-blocking was wanted for the open alone. Reading the flags back first keeps O_APPEND in
  // place.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::string hostMode(1, req.kind);
  hostMode += 'b';
  if (req.plus) hostMode += '+';
  // fdopen with "w" does not truncate; the ftruncate above is what empties the file.
  FILE* fp = fdopen(fd, hostMode.c_str());
  if (!fp) {
    close(fd);
    return nullptr;
  }
  if (req.kind == 'a' && !req.binary && st.st_size > 0) {
    // Appended text would hide behind a final 1Ah; the DOS library removes it.
    unsigned char last = 0;
    int rd = req.plus ? fd : open(req.host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // "a" cannot read
    // pread leaves the descriptor's offset alone. In a file of 10 bytes it looks at offset 9, and
    // a 1Ah there cuts the file to 9 bytes.
    bool mark = rd >= 0 && pread(rd, &last, 1, st.st_size - 1) == 1 && last == kCtrlZ;
    if (rd >= 0 && rd != fd) close(rd);
    if (mark && ftruncate(fd, st.st_size - 1) != 0) {
      // The mark stays; what is appended is still in the file.
    }
    fseek(fp, 0, SEEK_END);
  }
  auto f = std::make_unique<DosFile>();
  f->fp = fp;
  f->text = !req.binary;
  return f.release();
}

DosFile* dos_fopen_replace(const char* dosPath, const char* mode) {
  OpenRequest req;
  if (!ParseOpen(dosPath, mode, req)) return nullptr;
  if (req.kind != 'w') {
    errno = EINVAL;
    return nullptr;
  }
  auto replacement = std::make_unique<kernel::FileReplacement>(req.host);
  if (replacement->fd() < 0) return nullptr;
  // The stream writes through its own descriptor; the replacement keeps the original to
  // flush and rename at the close.
  int fd = dup(replacement->fd());
  FILE* fp = fd >= 0 ? fdopen(fd, req.plus ? "w+b" : "wb") : nullptr;
  if (!fp) {
    if (fd >= 0) close(fd);
    return nullptr;
  }
  auto f = std::make_unique<DosFile>();
  f->fp = fp;
  f->text = !req.binary;
  // Its presence is what makes dos_fclose commit instead of merely closing.
  f->replacement = std::move(replacement);
  return f.release();
}

int dos_fclose(DosFile* file) {
  if (!file) return EOF;
  std::unique_ptr<DosFile> owned(file);
  if (!owned->replacement) return fclose(owned->fp) == 0 ? 0 : EOF;
  // ferror brings in failures of earlier writes, which a flush that succeeds now would not show.
  bool ok = !ferror(owned->fp) && fflush(owned->fp) == 0;
  // fclose stands before `&& ok` so that it runs even after a failed flush; the other way round
  // the stream would leak.
  ok = fclose(owned->fp) == 0 && ok;
  return owned->replacement->Commit(ok) ? 0 : EOF;
}

void dos_fabandon(DosFile* file) {
  if (!file) return;
  std::unique_ptr<DosFile> owned(file);
  // Closing can still flush buffered bytes. In a plain stream they reach the file; in a
  // replacement they go to its own descriptor and Commit(false) follows.
  fclose(owned->fp);
  if (owned->replacement) owned->replacement->Commit(false);
}

int dos_fcommit(DosFile* f) {
  // fsync sees only what has left the stream's buffer, so the flush must come first.
  if (!f || fflush(f->fp) != 0) return EOF;
  return fsync(fileno(f->fp)) == 0 ? 0 : EOF;
}

int dos_fchsize(DosFile* f, long size) {
  // Output still in the buffer would otherwise be written after the cut and could lengthen the
  // file again.
  if (!f || size < 0 || fflush(f->fp) != 0) return -1;
  return ftruncate(fileno(f->fp), size) == 0 ? 0 : -1;
}

size_t dos_fread(void* buffer, size_t size, size_t count, DosFile* f) {
  if (!f || !buffer || size == 0 || count == 0) return 0;
  Switch(f, DosFile::Last::Read);
  if (!f->text) return fread(buffer, size, count, f->fp);
  char* out = static_cast<char*>(buffer);
  size_t want = size * count, got = 0;
  // The product wraps when it is too large for size_t; dividing back shows that, and nothing is
  // read.
  if (count != 0 && want / count != size) return 0;
  // `want` counts characters after translation, so a CR LF pair in the file fills one place in the
  // buffer.
  while (got < want) {
    int c = GetText(f);
    if (c == EOF) break;
    out[got++] = static_cast<char>(c);
  }
  return got / size;
}

size_t dos_fwrite(const void* buffer, size_t size, size_t count, DosFile* f) {
  if (!f || !buffer || size == 0 || count == 0) return 0;
  Switch(f, DosFile::Last::Write);
  if (!f->text) return fwrite(buffer, size, count, f->fp);
  const char* data = static_cast<const char*>(buffer);
  // Writing item by item lets a failure return the number of whole items before it; part of the
  // failed item may already be out.
  for (size_t i = 0; i < count; ++i)
    if (!PutText(f, data + i * size, size)) return i;
  return count;
}

int dos_fseek(DosFile* f, long offset, int origin) {
  if (!f) return -1;
  f->ctrlZ = false;
  // The seek itself allows either direction next, so Switch need not add another.
  f->last = DosFile::Last::None;
  return fseek(f->fp, offset, origin) == 0 ? 0 : -1;
}

long dos_ftell(DosFile* f) { return f ? ftell(f->fp) : -1L; }
// The host stream knows nothing of the 1Ah mark, so the flag must be asked as well.
int dos_feof(DosFile* f) { return f && (f->ctrlZ || feof(f->fp)) ? 1 : 0; }
int dos_ferror(DosFile* f) { return f && ferror(f->fp) ? 1 : 0; }
int dos_fflush(DosFile* f) { return f && fflush(f->fp) == 0 ? 0 : EOF; }

int dos_fgetc(DosFile* f) {
  // Unsigned, so that the byte FFh comes back as 255 and not as EOF.
  unsigned char c;
  return dos_fread(&c, 1, 1, f) == 1 ? c : EOF;
}

int dos_fputc(int c, DosFile* f) {
  unsigned char b = static_cast<unsigned char>(c);
  return dos_fwrite(&b, 1, 1, f) == 1 ? b : EOF;
}

char* dos_fgets(char* buffer, int size, DosFile* f) {
  if (!f || !buffer || size <= 0) return nullptr;
  Switch(f, DosFile::Last::Read);
  int n = 0;
  while (n < size - 1) {
    int c = f->text ? GetText(f) : getc_unlocked(f->fp);
    if (c == EOF) break;
    buffer[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buffer[n] = '\0';
  // Text before the end of the file is returned first, and the next call gives nullptr. A size of
  // 1 leaves no room for a character and gives nullptr too.
  return n == 0 ? nullptr : buffer;
}

int dos_fputs(const char* text, DosFile* f) {
  if (!text) return EOF;
  size_t n = std::strlen(text);
  return dos_fwrite(text, 1, n, f) == n ? 0 : EOF;
}

int dos_vfprintf(DosFile* f, const char* format, va_list args) {
  char small[512];
  va_list copy;
  // The first vsnprintf uses up its argument list, and a long text needs a second pass over
  // `args`.
  va_copy(copy, args);
  int n = vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return -1;
  // `n` leaves out the terminator, so 511 characters still fit and 512 go to `big`. The result
  // counts characters before translation: "A\n" returns 2 though a text file gets 3 bytes.
  if (static_cast<size_t>(n) < sizeof small)
    return dos_fwrite(small, 1, static_cast<size_t>(n), f) == static_cast<size_t>(n) ? n : -1;
  std::string big(static_cast<size_t>(n) + 1, '\0');
  vsnprintf(big.data(), big.size(), format, args);
  return dos_fwrite(big.data(), 1, static_cast<size_t>(n), f) == static_cast<size_t>(n) ? n : -1;
}

int dos_fprintf(DosFile* f, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = dos_vfprintf(f, format, args);
  va_end(args);
  return n;
}

int dos_remove(const char* dosPath) {
  auto host = dosPath ? kernel::DosPathToHost(dosPath) : std::nullopt;
  if (!host) return -1;
  return unlink(host->c_str()) == 0 ? 0 : -1;
}

int dos_rename(const char* oldDosPath, const char* newDosPath) {
  auto from = oldDosPath ? kernel::DosPathToHost(oldDosPath) : std::nullopt;
  auto to = newDosPath ? kernel::DosPathToHost(newDosPath) : std::nullopt;
  if (!from || !to) return -1;
  // Names are matched without case, so a new name that differs from the old one only in case finds
  // the old file and is refused.
  if (access(to->c_str(), F_OK) == 0) return -1;  // DOS does not rename over a file
  return rename(from->c_str(), to->c_str()) == 0 ? 0 : -1;
}
