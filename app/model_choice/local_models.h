#pragma once

#include "core/language_models/ollama_theme_model.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace velmora {

class HTTPTransport;

// The models that the two local model servers already hold, and whether one
// fits this computer's memory. Listings block, so they run on a worker; a
// server that fails in any way counts as not running.
namespace LocalModels {

std::optional<QList<OllamaThemeModel::ListedModel>> ollama(const QUrl &base, std::shared_ptr<const HTTPTransport> transport);
std::optional<QStringList> lmStudio(const QUrl &base, std::shared_ptr<const HTTPTransport> transport);

// The memory line of a model of `bytes`, on a computer of `memory` bytes.
struct FitLine {
    QString text;
    bool tight = false;

    bool operator==(const FitLine &) const = default;
};
FitLine fit(qint64 bytes, qint64 memory);
// "4.7 GB": decimal gigabytes.
QString sizeText(qint64 bytes);

// The computer's physical memory in bytes, as the system reports it.
qint64 physicalMemory();
// Replaces where the memory comes from; an empty function restores the
// system's. For tests.
void setPhysicalMemory(std::function<qint64()> source);

} // namespace LocalModels

} // namespace velmora
