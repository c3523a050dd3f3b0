#pragma once

// The temporary file a copy is written into before it is put into place.
//
// Where the file system allows it, the file has no name at all while it is
// written (an unnamed file of the target's folder): a copy that is killed
// leaves nothing behind, and putting it into place gives it its first name.
// Elsewhere, and when a file already stands at the target, it is named
// ".velmora-" + 16 lower-case hexadecimal digits + ".part", in the target's
// own folder.
//
// While a PartFile object lives, its named file is held under an exclusive
// lock (LockPartFile: flock on Linux, a byte past the end on Windows). A file of that name pattern
// that nobody holds locked is therefore the leftover of a copy that was killed, and RemoveAbandoned
// may take it away; one that is locked is being written right now, by this or by another Velmora
// process.
//
// One object is used by one thread at a time; different objects (and
// RemoveAbandoned) may be used on any threads at once.

#include "filesystem/FileSystem.h"
#include "filesystem/SystemFile.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

namespace velmora {

class PartFile {
public:
    PartFile() = default;
    // Removes the file unless it was committed, then releases the lock.
    ~PartFile();
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    // How create makes the file: unnamed where the file system allows it, or
    // always named (what file systems without unnamed files get).
    enum class Naming { UnnamedIfPossible, Named };

    // Creates a new file in `folder`, unnamed or of a name that did not exist
    // there, holds the lock of a named one and opens it for reading and
    // writing. The object must not hold a file yet. Returns why it failed;
    // nothing is left behind then.
    std::error_code create(const std::filesystem::path& folder,
                           Naming naming = Naming::UnnamedIfPossible);

    // The open file (reading and writing); not open before create.
    const SystemFile& file() const { return part; }
    // The file's name in its folder; empty while it has none.
    const std::filesystem::path& path() const { return location; }

    // Starts writing the file's data to the storage device, has the system
    // confirm what was written (ConfirmWritten: a network share's write-back,
    // a full disk with delayed allocation), and only then puts the file in
    // the place of `target`, a named one while still holding its lock, and
    // closes it. A failure of any step fails the commit and leaves `target`
    // as it was. Afterwards the object no longer removes the file. The data
    // and the new name are on the disk once a DiskFlush of the target's
    // folder has ended.
    //
    // Where a file stands at the target:
    // - without `replacing`, it is left alone: commit fails with
    //   std::errc::file_exists and the object keeps its file, which may then
    //   be committed elsewhere. The check and the naming are one step of the
    //   file system, so a file that another program puts there at the last
    //   moment is never replaced either;
    // - with `replacing` (the status of the file that stood at `target` when
    //   the copy was planned, StatusOf(target, false)), only that very file is
    //   replaced, and removed (RenameReplacingOnly). Any other file there, one
    //   that another program put there meanwhile, stays: commit fails with
    //   std::errc::file_exists as above.
    std::error_code commit(const std::filesystem::path& target,
                           const std::optional<FileStatus>& replacing = std::nullopt);

    // True for a file name of exactly the pattern above.
    static bool IsPartFileName(std::string_view name);

    // Removes from `folder` (not from its sub-folders) every regular file
    // whose name has the pattern above and whose lock can be taken, that is,
    // that no living PartFile writes. Nothing else is touched; a folder that
    // cannot be listed is left alone. Returns how many files it removed.
    static int RemoveAbandoned(const std::filesystem::path& folder);

private:
    std::error_code createNamed(const std::filesystem::path& folder);
    // Gives the unnamed file a part file name in `folder`, under its lock.
    std::error_code name(const std::filesystem::path& folder);
    // Gives the file the name `target` unless something stands there.
    std::error_code linkWithoutReplacing(const std::filesystem::path& target);
    // Gives the file the name `target` in the place of the file `planned`.
    std::error_code replace(const std::filesystem::path& target, const FileStatus& planned);
    // Closes the committed file; its error, if the close reports one.
    std::error_code close();
    void discard();

    SystemFile part;
    bool committed = false;
    std::filesystem::path location;
};

} // namespace velmora
