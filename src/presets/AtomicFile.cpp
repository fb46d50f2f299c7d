#include "presets/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BwkFiles
{
namespace
{
// Test faults: the bytes still accepted (-1 for no limit) and a failing close.
std::atomic<int64_t> faultBudget { -1 };
std::atomic<bool> faultAtClose { false };

juce::String describe (int error) { return juce::String (std::strerror (error)); }

juce::Result failure (const juce::File& target, const juce::String& what)
{
    return juce::Result::fail ("cannot write " + target.getFullPathName() + ": " + what);
}

// A name no other writer uses: the target's name, this process and a random tag.
juce::String temporaryName (const juce::File& target)
{
    static std::atomic<uint32_t> counter { 0 };
    thread_local std::mt19937 random { std::random_device {}() ^ (uint32_t) ::getpid() };
    const auto tag = random() ^ (counter.fetch_add (1) * 0x9e3779b9u);
    return target.getFileName() + "." + juce::String ((int) ::getpid()) + "-" + juce::String::toHexString ((int) tag) + ".tmp";
}

// Writes all of it or reports why not (a short write on a full disk is a failure).
int writeAll (int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        auto chunk = size;
        if (const auto budget = faultBudget.load(); budget >= 0)
        {
            if (budget == 0)
                return ENOSPC;
            chunk = std::min (chunk, (size_t) budget);
            faultBudget.store (budget - (int64_t) chunk);
        }

        const auto written = ::write (fd, data, chunk);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return ENOSPC;
        data += written;
        size -= (size_t) written;
    }
    return 0;
}
} // namespace

juce::File resolveLinks (const juce::File& target)
{
    auto file = target;
    // A bounded walk: a loop of links ends here and the write then fails.
    for (int hops = 0; hops < 40 && file.isSymbolicLink(); ++hops)
    {
        const auto pointsTo = file.getNativeLinkedTarget();
        if (pointsTo.isEmpty())
            break;
        file = juce::File::isAbsolutePath (pointsTo) ? juce::File (pointsTo) : file.getParentDirectory().getChildFile (pointsTo);
    }
    return file;
}

// An unbuffered stream on the temporary file's descriptor: each write goes to the
// file at once and its result is kept.
class FileReplacement::Stream : public juce::OutputStream
{
public:
    Stream (int descriptor, juce::File path) : file (std::move (path)), fd (descriptor) {}

    ~Stream() override { closeFile(); }

    juce::int64 getPosition() override { return position; }

    bool setPosition (juce::int64 newPosition) override
    {
        if (error != 0 || ::lseek (fd, (off_t) newPosition, SEEK_SET) < 0)
        {
            error = error != 0 ? error : errno;
            return false;
        }
        position = newPosition;
        return true;
    }

    void flush() override {}

    bool write (const void* data, size_t size) override
    {
        if (error != 0)
            return false;
        error = writeAll (fd, static_cast<const char*> (data), size);
        if (error != 0)
            return false;
        position += (juce::int64) size;
        end = std::max (end, position);
        return true;
    }

    // The first error, 0 while every write went through.
    int firstError() const noexcept { return error; }

    juce::int64 expectedSize() const noexcept { return end; }

    int descriptor() const noexcept { return fd; }

    // Closes the descriptor; false when the close reports an error.
    bool closeFile()
    {
        if (fd < 0)
            return true;
        const bool ok = ::close (fd) == 0 && ! faultAtClose.load();
        fd = -1;
        return ok;
    }

    const juce::File file;

private:
    int fd;
    juce::int64 position = 0, end = 0;
    int error = 0;
};

FileReplacement::FileReplacement (const juce::File& t) : target (resolveLinks (t)) {}

FileReplacement::~FileReplacement()
{
    if (! committed)
        discard();
}

void FileReplacement::discard()
{
    if (out == nullptr)
        return;
    out->closeFile();
    ::unlink (out->file.getFullPathName().toRawUTF8());
    out.reset();
}

juce::Result FileReplacement::open()
{
    if (target.isDirectory())
        return failure (target, "it is a folder");

    const auto folder = target.getParentDirectory();
    if (! folder.isDirectory() && ! folder.createDirectory())
        return failure (target, "the folder " + folder.getFullPathName() + " cannot be created");

    // A new name each time: never someone else's file, never a planted link.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const auto temp = folder.getChildFile (temporaryName (target));
        const int fd = ::open (temp.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0)
        {
            // The replacement keeps the permissions of the file it replaces.
            struct stat existing {};
            if (::stat (target.getFullPathName().toRawUTF8(), &existing) == 0 && S_ISREG (existing.st_mode))
                ::fchmod (fd, existing.st_mode & 07777);
            out = std::make_unique<Stream> (fd, temp);
            return juce::Result::ok();
        }
        if (errno != EEXIST)
            return failure (target, describe (errno));
    }
    return failure (target, "no free temporary name beside it");
}

juce::OutputStream& FileReplacement::stream()
{
    jassert (out != nullptr);
    return *out;
}

juce::File FileReplacement::temporaryFile() const
{
    return out != nullptr ? out->file : juce::File();
}

juce::String FileReplacement::writeError() const
{
    if (out == nullptr || out->firstError() == 0)
        return {};
    return failure (target, describe (out->firstError())).getErrorMessage();
}

juce::Result FileReplacement::commit()
{
    if (out == nullptr)
        return failure (target, "it was not opened");

    const auto path = out->file.getFullPathName();
    auto fail = [this] (const juce::String& what) {
        discard();
        return failure (target, what);
    };

    if (out->firstError() != 0)
        return fail (describe (out->firstError()));

    if (::fsync (out->descriptor()) != 0)
        return fail (describe (errno));

    // What the disk holds is what was written, to the byte.
    struct stat written {};
    if (::fstat (out->descriptor(), &written) != 0 || (juce::int64) written.st_size != out->expectedSize())
        return fail ("the file on disk is not the size written");

    if (! out->closeFile())
        return fail ("closing it failed");

    // rename() replaces the target in one step: readers see the old file or the
    // new one, never a half-written one.
    if (::rename (path.toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        return fail (describe (errno));
    committed = true;

    // The rename itself reaches the disk with the folder.
    if (const int dir = ::open (target.getParentDirectory().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0)
    {
        ::fsync (dir);
        ::close (dir);
    }
    return juce::Result::ok();
}

juce::Result replaceFileContents (const juce::File& target, const void* data, size_t numBytes)
{
    FileReplacement replacement (target);
    if (auto opened = replacement.open(); opened.failed())
        return opened;
    replacement.stream().write (data, numBytes);
    return replacement.commit();
}

juce::Result replaceFileContents (const juce::File& target, const juce::String& text)
{
    const auto* utf8 = text.toRawUTF8();
    return replaceFileContents (target, utf8, std::strlen (utf8));
}

FileLock::FileLock (const juce::File& lockFile, int timeoutMs)
{
    lockFile.getParentDirectory().createDirectory();
    const int descriptor = ::open (lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    for (;;)
    {
        if (::flock (descriptor, LOCK_EX | LOCK_NB) == 0)
        {
            fd = descriptor;
            return;
        }
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    ::close (descriptor);
}

FileLock::~FileLock()
{
    if (fd >= 0)
    {
        ::flock (fd, LOCK_UN);
        ::close (fd);
    }
}

ScopedWriteFaults::ScopedWriteFaults (WriteFaults faults)
{
    faultBudget = faults.bytesAccepted;
    faultAtClose = faults.failAtClose;
}

ScopedWriteFaults::~ScopedWriteFaults()
{
    faultBudget = -1;
    faultAtClose = false;
}
} // namespace BwkFiles
