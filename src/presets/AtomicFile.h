#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

// Every file Brindlewick writes is written one way: into a uniquely named
// temporary file beside the target (created exclusively, never through a link),
// every write and the close checked, flushed to disk, its size verified, then
// renamed over the target. On any failure the temporary file is removed and the
// target is left exactly as it was.
namespace BwkFiles
{
// The file a write to `target` replaces: the target itself or, when it is a
// symbolic link (or a chain of them), the file the link points to, so the link
// stays a link.
juce::File resolveLinks (const juce::File& target);

// One replacement of a file, written as a stream (a WAV file block by block).
class FileReplacement
{
public:
    explicit FileReplacement (const juce::File& target);
    ~FileReplacement(); // removes the temporary file unless committed

    // Creates the folder when missing and the temporary file beside the target.
    juce::Result open();

    // Writes into the temporary file. Every write is checked; after the first
    // failure the stream refuses all further writes and commit() fails.
    juce::OutputStream& stream();

    // Flushes the temporary file to disk, checks its size, closes it and renames
    // it over the target.
    juce::Result commit();

    juce::File temporaryFile() const;

    // Why a write into the stream failed, as commit() would say; empty while none has.
    juce::String writeError() const;

    FileReplacement (const FileReplacement&) = delete;
    FileReplacement& operator= (const FileReplacement&) = delete;

private:
    // Closes and removes the temporary file.
    void discard();

    class Stream;
    juce::File target;
    std::unique_ptr<Stream> out;
    bool committed = false;
};

// Replaces the target's contents with the given bytes as above. The result's
// message says what failed, with the target's path.
juce::Result replaceFileContents (const juce::File& target, const void* data, size_t numBytes);

// The same for text, written as UTF-8 without a byte-order mark.
juce::Result replaceFileContents (const juce::File& target, const juce::String& text);

// An advisory lock on a lock file (created when missing) shared by every process
// that changes one file. Waiting is bounded: after `timeoutMs` the lock is not
// taken and locked() is false. Never for the audio thread.
class FileLock
{
public:
    FileLock (const juce::File& lockFile, int timeoutMs);
    ~FileLock();

    bool locked() const noexcept { return fd >= 0; }

    FileLock (const FileLock&) = delete;
    FileLock& operator= (const FileLock&) = delete;

private:
    int fd = -1;
};

// What a test may make the next writes do, as a nearly full disk or a failing
// device would: accept only so many bytes in all, or fail at the close.
struct WriteFaults
{
    int64_t bytesAccepted = -1; // -1: no limit
    bool failAtClose = false;
};

// Sets the faults for every write of this process while it lives.
class ScopedWriteFaults
{
public:
    explicit ScopedWriteFaults (WriteFaults faults);
    ~ScopedWriteFaults();
};
} // namespace BwkFiles
