#include "platform/key_store/keychain_key_store.h"

#include "core/study/platform_error.h"
#include "core/study/text_kit.h"

#include <qt6keychain/keychain.h>

#include <exception>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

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

// qtkeychain runs its jobs one at a time through an executor that lives in
// the thread that first used it, and hears of each job's end through that
// thread's events. So every job runs on the application's main thread,
// which keeps running events while a worker waits for it here.
template <typename Work> void onMainThread(Work &&work)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        work();
        return;
    }
    std::exception_ptr failure;
    QMetaObject::invokeMethod(
        app,
        [&] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

const QString &KeychainKeyStore::service()
{
    static const QString name = QStringLiteral("com.hobrenwick.velmora.provider-keys");
    return name;
}

std::optional<QString> KeychainKeyStore::key(ProviderKind kind) const
{
    QByteArray data;
    bool found = false;
    onMainThread([&] {
        QKeychain::ReadPasswordJob job(service());
        job.setKey(rawValue(kind));
        run(job);
        found = job.error() == QKeychain::NoError;
        data = job.binaryData();
    });
    if (!found)
        return std::nullopt;
    // Strict UTF-8 that keeps a leading byte-order mark, so that a key reads
    // back exactly as it was written.
    const std::optional<QString> text = TextKit::decodeUtf8(data);
    if (!text || text->isEmpty())
        return std::nullopt;
    return text;
}

void KeychainKeyStore::setKey(const std::optional<QString> &key, ProviderKind kind)
{
    onMainThread([&] { write(key, kind); });
}

void KeychainKeyStore::write(const std::optional<QString> &key, ProviderKind kind)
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
    job.setTextData(*key);
    run(job);
    if (job.error() != QKeychain::NoError)
        throw PlatformError(job.errorString());
}

} // namespace velmora
