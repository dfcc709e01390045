/*
 * Replaces a file's content by writing to a private temporary file beside the real target and
 * renaming it over the target; every failure is thrown as a ReplaceFileError whose stage picks the
 * message. A symbolic link is resolved first, and an existing target must be a regular file the
 * caller may write. The steps then run in a fixed order: create, produce content, set owner and
 * mode, flush, rename.
 */
#include "fileio/ReplaceFile.h"

#include "fileio/PrivateTempFile.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvin {
namespace {

std::string messageFor(ReplaceFileError::Stage stage, const std::string& path) {
    return stage == ReplaceFileError::Stage::Create ? "ファイル " + path + " を作成できません"
                                                    : "ストリームへの書き込みエラー";
}

class TempFileSink : public ReplaceSink {
public:
    TempFileSink(PrivateTempFile& file, const std::string& path) : m_file(file), m_path(path) {}
    void write(std::string_view bytes) override {
        if (!m_file.write(bytes))
            throw ReplaceFileError(ReplaceFileError::Stage::Write, m_path);
    }

private:
    PrivateTempFile& m_file;
    const std::string& m_path;
};

} // namespace

ReplaceFileError::ReplaceFileError(Stage stage, std::string path)
    : std::runtime_error(messageFor(stage, path)), m_stage(stage), m_path(std::move(path)) {}

void replaceFileWith(const std::string& path, const std::function<void(ReplaceSink&)>& produce,
                     mode_t newFileMode, FileOps& ops) {
    using Stage = ReplaceFileError::Stage;
    std::string target = path;
    struct stat st {};
    // lstat rather than stat, so a link is seen as a link; realpath then gives the file it finally
    // leads to, and a dangling link fails as Create.
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char* real = ::realpath(path.c_str(), nullptr);
        if (real == nullptr)
            throw ReplaceFileError(Stage::Create, path);
        target = real;
        std::free(real);
    }
    const bool existing = ::stat(target.c_str(), &st) == 0;
    if (existing && !S_ISREG(st.st_mode))
        throw ReplaceFileError(Stage::Create, path);
    // The rename needs only the folder's permission; a file the user protected
    // from writing must not be replaced all the same.
    if (existing && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        throw ReplaceFileError(Stage::Create, path);

    PrivateTempFile temp(ops);
    if (!temp.create(target))
        throw ReplaceFileError(Stage::Create, path);
    TempFileSink sink(temp, path);
    // If produce or the sink throws, temp's destructor removes the unfinished file and the target
    // stays as it was.
    produce(sink);
    // The mode is set before sync so the flush covers it; a new file gets newFileMode under the
    // umask, e.g. 0666 with umask 022 gives 0644.
    const bool moded =
        existing ? temp.takeOwnerAndMode(st) : temp.setMode(modeUnderUmask(newFileMode));
    if (!moded)
        throw ReplaceFileError(Stage::Create, path);
    if (!temp.sync())
        throw ReplaceFileError(Stage::Write, path);
    if (!temp.moveOver(target))
        throw ReplaceFileError(Stage::Create, path);
}

void replaceFile(const std::string& path, std::string_view content, FileOps& ops) {
    replaceFileWith(
        path, [content](ReplaceSink& sink) { sink.write(content); }, 0666, ops);
}

} // namespace sorvin
