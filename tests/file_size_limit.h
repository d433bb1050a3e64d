// SPDX-License-Identifier: GPL-3.0-or-later
// A lowered file size limit for a test: writes past it fail the way writes
// on a full disk do, without needing root to fill a file system.
#pragma once

#include <csignal>
#include <sys/resource.h>

// Lowers this process's file size limit for its lifetime, with SIGXFSZ
// ignored so that a write past the limit fails (EFBIG) instead of ending the
// test.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ok_ = getrlimit(RLIMIT_FSIZE, &saved_) == 0;
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        ok_ = ok_ && setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool ok() const { return ok_; }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
    bool ok_ = false;
};
