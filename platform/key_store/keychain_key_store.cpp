#include "platform/key_store/keychain_key_store.h"

#include "core/study/platform_error.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QStringDecoder>

namespace velmora {

namespace {

// Runs a keychain job to completion; qtkeychain reports only through its
// finished signal, so a local loop waits for it.
void run(QKeychain::Job &job)
{
    job.setAutoDelete(false);
    // A plain-file fallback would keep the keys in the clear.
    job.setInsecureFallback(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

const QString &KeychainKeyStore::service()
{
    static const QString name = QStringLiteral("com.hobrenwick.velmora.provider-keys");
    return name;
}

std::optional<QString> KeychainKeyStore::key(ProviderKind kind) const
{
    QKeychain::ReadPasswordJob job(service());
    job.setKey(rawValue(kind));
    run(job);
    if (job.error() != QKeychain::NoError)
        return std::nullopt;
    const QByteArray data = job.binaryData();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    if (utf8.hasError() || text.isEmpty())
        return std::nullopt;
    return text;
}

void KeychainKeyStore::setKey(const std::optional<QString> &key, ProviderKind kind)
{
    if (!key || key->isEmpty()) {
        QKeychain::DeletePasswordJob job(service());
        job.setKey(rawValue(kind));
        run(job);
        // A key that was never there is already cleared.
        if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound)
            throw PlatformError(job.errorString());
        return;
    }
    QKeychain::WritePasswordJob job(service());
    job.setKey(rawValue(kind));
    job.setBinaryData(key->toUtf8());
    run(job);
    if (job.error() != QKeychain::NoError)
        throw PlatformError(job.errorString());
}

} // namespace velmora
