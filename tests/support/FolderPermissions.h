#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

// Folder permissions bind every user but root. Run as root, the tests that need them skip;
// tools/run-tests.sh then runs them again as an unprivileged user with
// OSTREL_REQUIRE_FOLDER_PERMISSIONS set, where a skip would hide a broken failure path and
// counts as a failure instead.
namespace FolderPermissions
{
inline bool enforced()
{
    return ::geteuid() != 0;
}

inline bool required()
{
    const char* flag = std::getenv ("OSTREL_REQUIRE_FOLDER_PERMISSIONS");
    return flag != nullptr && *flag != 0 && *flag != '0';
}
} // namespace FolderPermissions

#define OSTREL_SKIP_UNLESS_FOLDER_PERMISSIONS_APPLY()                                                        \
    do                                                                                                       \
    {                                                                                                        \
        if (!FolderPermissions::enforced())                                                                  \
        {                                                                                                    \
            if (FolderPermissions::required())                                                               \
                FAIL() << "folder permissions are required but this runs as root";                           \
            GTEST_SKIP() << "running as root: folder permissions are not enforced";                          \
        }                                                                                                    \
    } while (false)
