#pragma once

#include <QLockFile>

namespace velmora::testing_support {

// Held by a test while it works in the private keyring of the test run:
// tests of several executables run at once and share that one keyring, so
// each waits for the others' items to be left alone.
class KeyringLock {
public:
    KeyringLock();
    ~KeyringLock();
    KeyringLock(const KeyringLock &) = delete;
    KeyringLock &operator=(const KeyringLock &) = delete;

private:
    QLockFile m_file;
};

} // namespace velmora::testing_support
