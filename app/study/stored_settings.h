#pragma once

namespace velmora {

// The settings file as stored. Qt reads a settings file once per process and
// writes it back whole on the first change, so a file it cannot read would
// be replaced by the few values set since.
class StoredSettings {
public:
    StoredSettings() = delete;

    // Whether the settings file reads without fault (true when there is
    // none): read afresh from a copy, as Qt keeps its first reading.
    static bool readable();
};

} // namespace velmora
