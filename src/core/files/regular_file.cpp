#include "files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace airv::files {

std::string KindName(unsigned mode) {
    switch (mode & S_IFMT) {
        case S_IFREG:
            return "a regular file";
        case S_IFDIR:
            return "a folder";
        case S_IFIFO:
            return "a FIFO (named pipe)";
        case S_IFCHR:
            return "a character device";
        case S_IFBLK:
            return "a block device";
        case S_IFSOCK:
            return "a socket";
        case S_IFLNK:
            return "a symbolic link";
        default:
            return "not a regular file";
    }
}

namespace {

std::string Folder(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Takes the descriptor when it is a regular file; otherwise closes it and
// says what it is.
Opened Keep(int fd, const std::string& path) {
    Opened out;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        out.error = errno;
        out.problem = std::strerror(out.error);
        ::close(fd);
        return out;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        out.problem = path + " is " + KindName(st.st_mode) + ", not a regular file";
        return out;
    }
    // Opened without blocking; reads and writes of a regular file block as usual.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    out.fd = fd;
    out.size = static_cast<std::uint64_t>(st.st_size);
    return out;
}

}  // namespace

Opened OpenRegularForReading(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        Opened out;
        out.error = errno;
        out.problem = std::strerror(out.error);
        // A socket (or a device without its driver) cannot be opened at all:
        // say what it is, as for a FIFO that did open.
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            out.error = 0;
            out.problem = path + " is " + KindName(st.st_mode) + ", not a regular file";
        }
        return out;
    }
    return Keep(fd, path);
}

Opened OpenRegularForWriting(const std::string& path, bool truncate) {
    // Refuse a folder, FIFO or device before opening it: opening a FIFO for
    // writing without a reader fails at once (O_NONBLOCK), but a device could
    // act on the open itself.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        Opened out;
        out.problem = path + " is " + KindName(st.st_mode) + ", not a regular file";
        return out;
    }
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        Opened out;
        out.error = errno;
        out.problem = out.error == ENXIO ? path + " is a FIFO (named pipe), not a regular file"
                                         : WriteFailureText(path, out.error);
        return out;
    }
    // Cut only once it is known to be a regular file.
    Opened out = Keep(fd, path);
    if (out.Ok() && truncate && ::ftruncate(out.fd, 0) != 0) {
        out.error = errno;
        out.problem = WriteFailureText(path, out.error);
        ::close(out.fd);
        out.fd = -1;
    }
    return out;
}

std::string WriteFailureText(const std::string& path, int error) {
    std::string text = std::strerror(error);
    const std::string folder = Folder(path);
    if (error == EACCES || error == EPERM) {
        if (::access(folder.c_str(), W_OK) != 0) {
            text += " (the folder " + folder + " is not writable)";
        } else if (::access(path.c_str(), F_OK) == 0) {
            text += " (the file " + path + " is not writable)";
        }
    } else if (error == EROFS) {
        text += " (the folder " + folder + " is on a read-only file system)";
    } else if (error == ENOENT) {
        struct stat st {};
        if (::stat(folder.c_str(), &st) != 0) text += " (the folder " + folder + " does not exist)";
    }
    return text;
}

std::string DescribeWriteRefusal(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return path + " is " + KindName(st.st_mode) + ", not a regular file";
        if (::access(path.c_str(), W_OK) != 0) return WriteFailureText(path, errno);
    }
    const std::string folder = Folder(path);
    if (::stat(folder.c_str(), &st) != 0) return "the folder " + folder + " does not exist";
    if (!S_ISDIR(st.st_mode)) return folder + " is " + KindName(st.st_mode) + ", not a folder";
    if (::access(folder.c_str(), W_OK) != 0) return WriteFailureText(path, errno);
    struct statvfs fs {};
    if (::statvfs(folder.c_str(), &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0)
        return WriteFailureText(path, EROFS);
    return {};
}

}  // namespace airv::files
