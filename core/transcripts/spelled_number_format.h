#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace velmora {

// Numbers spelled out in words and read back, by the rule-based spell-out
// rules of one language. Not shareable between threads; cheap to move.
class SpelledNumberFormat {
public:
    // `language` is a BCP-47 language code such as "en" or "de-AT".
    explicit SpelledNumberFormat(const QString &language);
    ~SpelledNumberFormat();
    SpelledNumberFormat(SpelledNumberFormat &&) noexcept;
    SpelledNumberFormat &operator=(SpelledNumberFormat &&) noexcept;

    // The number in words; absent when the language has no rules for it.
    std::optional<QString> spellOut(std::int64_t number) const;
    // The number that the whole text spells out; absent when the text is
    // not a spelled-out number from its first character to its last.
    std::optional<double> read(const QString &text) const;

private:
    struct Formatter;
    std::unique_ptr<Formatter> m_formatter;
};

} // namespace velmora
