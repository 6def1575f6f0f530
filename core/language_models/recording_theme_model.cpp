#include "core/language_models/recording_theme_model.h"

#include "core/language_models/connection_error.h"
#include "core/study/text_kit.h"
#include "core/language_models/provider_error.h"

#include <QStringList>

namespace velmora {

RecordingThemeModel::RecordingThemeModel(std::shared_ptr<const ThemeModel> base, Record record)
    : m_base(std::move(base)), m_record(std::move(record))
{
}

// The transport says only in its description whether a request got as far
// as the server: these are the network library's wordings for failing
// before a byte of the request was written.
static bool neverReachedServer(const QString &reason)
{
    static const QStringList unsentPrefixes{
        QStringLiteral("Could not resolve host"), QStringLiteral("Couldn't resolve host"),
        QStringLiteral("Could not resolve proxy"), QStringLiteral("Couldn't resolve proxy"),
        QStringLiteral("Resolving timed out"),    QStringLiteral("Failed to connect to"),
        QStringLiteral("Couldn't connect to"),    QStringLiteral("Connection timed out after"),
        QStringLiteral("SSL certificate problem"), QStringLiteral("SSL: "),
        QStringLiteral("SSL peer certificate"),   QStringLiteral("OpenSSL SSL_connect"),
        QStringLiteral("The network library could not be started"),
    };
    for (const QString &prefix : unsentPrefixes) {
        if (reason.startsWith(prefix))
            return true;
    }
    return false;
}

bool RecordingThemeModel::leftTheMachine(const std::exception &failure)
{
    if (const auto *provider = dynamic_cast<const ProviderError *>(&failure)) {
        // A model that cannot be used here sent nothing.
        if (provider->kind() == ProviderError::Kind::unavailable)
            return false;
        if (provider->kind() == ProviderError::Kind::unreachable)
            return !neverReachedServer(provider->message());
        return true;
    }
    if (const auto *connection = dynamic_cast<const ConnectionError *>(&failure))
        return !neverReachedServer(connection->description());
    return true;
}

StudyEvent RecordingThemeModel::sentEvent(const ModelRequest &request, bool answered) const
{
    StudyEvent event;
    event.id = QUuid::createUuid();
    event.at = Date::now();
    event.who = rawValue(m_base->kind());
    event.what = StudyEvent::What::sent;
    if (!request.passages.isEmpty())
        event.excerpts = request.passages;
    const QString model = m_base->modelName();
    if (!model.isEmpty())
        event.model = model;
    event.characters = int(TextKit::characterCount(request.instructions) + TextKit::characterCount(request.prompt));
    event.answered = answered;
    return event;
}

ModelReply RecordingThemeModel::answer(const ModelRequest &request) const
{
    if (!sendsExcerptsAway(m_base->kind()))
        return m_base->answer(request);
    ModelReply reply;
    try {
        reply = m_base->answer(request);
    } catch (const std::exception &failure) {
        if (leftTheMachine(failure))
            m_record(sentEvent(request, false));
        throw;
    }
    // Outside the try: a record that fails must not be recorded twice.
    m_record(sentEvent(request, reply.answer.has_value()));
    return reply;
}

} // namespace velmora
