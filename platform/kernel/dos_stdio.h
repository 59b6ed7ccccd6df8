// Buffered streams on DOS paths, with the DOS C library's text mode: in a text stream 0Ah is
// written as 0Dh 0Ah, 0Dh 0Ah reads as 0Ah, and 1Ah ends what a read sees of the file. A mode
// without "b" is a text mode. Modes: "r", "w", "a", each with "+" and "b" or "t".
#pragma once

#include <cstdarg>
#include <cstddef>
#include <memory>

struct DosFile;

// nullptr when the path names no drive or the file cannot be opened. Only regular files open:
// a directory, a device or a pipe is refused at once, never waited on.
DosFile* dos_fopen(const char* dosPath, const char* mode);
int dos_fclose(DosFile* file);  // 0, or EOF when buffered data could not be written

// A "w" or "wb" stream (with "+" if wanted) whose content replaces the file only at dos_fclose,
// in one step: until then, and for good if any write or the close fails (dos_fclose then
// returns EOF), the file keeps its old content. For rewriting a file that must not be lost.
// A symbolic link keeps pointing at the file, and the file keeps its permissions.
DosFile* dos_fopen_replace(const char* dosPath, const char* mode);
// Closes a stream without its content taking effect: a dos_fopen_replace stream leaves the
// file as it was. Any other stream is simply closed.
void dos_fabandon(DosFile* file);

// Whole items; a partial last item is stored but not counted.
size_t dos_fread(void* buffer, size_t size, size_t count, DosFile* file);
size_t dos_fwrite(const void* buffer, size_t size, size_t count, DosFile* file);

// Offsets are positions in the file's bytes (as dos_ftell gives them), in text mode too.
// A seek clears the end-of-file state, the 1Ah mark included.
int dos_fseek(DosFile* file, long offset, int origin);  // SEEK_SET, SEEK_CUR, SEEK_END
long dos_ftell(DosFile* file);
int dos_feof(DosFile* file);
int dos_ferror(DosFile* file);
int dos_fflush(DosFile* file);
// Flushes and commits the file's data to the disk (DOS's commit file): 0, or EOF.
int dos_fcommit(DosFile* file);
// Sets the file's length (the C library's chsize), flushing first: 0, or -1.
int dos_fchsize(DosFile* file, long size);

int dos_fgetc(DosFile* file);
int dos_fputc(int c, DosFile* file);
char* dos_fgets(char* buffer, int size, DosFile* file);
int dos_fputs(const char* text, DosFile* file);
int dos_fprintf(DosFile* file, const char* format, ...) __attribute__((format(printf, 2, 3)));
int dos_vfprintf(DosFile* file, const char* format, va_list args);

// 0 on success, -1 on failure.
int dos_remove(const char* dosPath);
int dos_rename(const char* oldDosPath, const char* newDosPath);

// For code of the layer that holds a stream in a scope.
struct DosFileCloser {
  void operator()(DosFile* f) const { dos_fclose(f); }
};
using DosFilePtr = std::unique_ptr<DosFile, DosFileCloser>;
