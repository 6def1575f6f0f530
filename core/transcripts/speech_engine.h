#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace velmora {

class SpeechInput;
class SpeechRecognizer;

// The machine's speech recogniser as the transcriber uses it: its locales,
// their assets, opening a recording, and recognisers. Locales are BCP-47
// identifiers such as "en-US". Failures of the engine and of reading the
// recording are PlatformErrors with the system's own description.
class SpeechEngine {
public:
    virtual ~SpeechEngine() = default;

    virtual QStringList supportedLocales() const = 0;
    // The supported locale equivalent to a language code ("en" gives "en-US"),
    // or nothing.
    virtual std::optional<QString> supportedLocale(const QString &code) const;
    // Makes sure the locale's assets are there and usable; throws when they
    // cannot be had. Nothing is ever downloaded.
    virtual void installAssets(const QString &locale) const = 0;
    virtual std::unique_ptr<SpeechInput> open(const QString &path) const = 0;
    virtual std::unique_ptr<SpeechRecognizer> makeRecognizer(const QString &locale) const = 0;
    // How many recognisers may work at once.
    virtual int maxRecognizers() const { return 1; }

    // The locale of `supported` equivalent to `code`: the same language,
    // preferring the same region, then the first listed. Case and "_" or "-"
    // do not matter.
    static std::optional<QString> equivalentLocale(const QStringList &supported, const QString &code);
};

} // namespace velmora
