#pragma once

#include "app/reader/media_backend.h"

#include <QList>

namespace velmora::testing_support {

// A media backend that plays nothing: it keeps what it was asked, and its
// position is whatever the test sets.
class FakeMediaBackend : public MediaBackend {
    Q_OBJECT

public:
    using MediaBackend::MediaBackend;

    void load(const QUrl &source) override { loads.append(source); }
    void unload() override { ++unloads; }
    void play() override { ++plays; }
    void pause() override { ++pauses; }
    void setRate(double r) override { rate = r; }
    void seek(double seconds) override { seeks.append(seconds), at = seconds; }
    double position() const override { return at; }
    double duration() const override { return length; }

    QList<QUrl> loads;
    int unloads = 0;
    int plays = 0;
    int pauses = 0;
    double rate = 0;
    QList<double> seeks;
    double at = 0;
    double length = 0;
};

} // namespace velmora::testing_support
