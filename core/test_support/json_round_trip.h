#pragma once

#include "core/study/json_reader.h"
#include "core/study/json_writer.h"

#include <QByteArray>

namespace velmora::testing_support {

// The stored form of one record, and a record read from its stored form.
template <typename T> QByteArray toJson(const T &value)
{
    JsonWriter w;
    encode(w, value);
    return w.take();
}

template <typename T> T fromJson(const QByteArray &json)
{
    JsonReader r(json);
    T value;
    decode(r, value);
    r.finish();
    return value;
}

} // namespace velmora::testing_support
