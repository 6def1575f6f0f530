#include "core/transcripts/transcription.h"

#include "core/study/json_reader.h"
#include "core/study/json_writer.h"

namespace velmora {

void encode(JsonWriter &w, const Transcription &transcription)
{
    w.beginObject();
    field(w, "audioSeconds", transcription.audioSeconds);
    field(w, "locale", transcription.locale);
    field(w, "segments", transcription.segments);
    w.endObject();
}

void decode(JsonReader &r, Transcription &transcription)
{
    unsigned seen = 0;
    readObject(r, [&](QByteArrayView key) {
        if (key == "locale") { decode(r, transcription.locale); seen |= 1; return true; }
        if (key == "audioSeconds") { decode(r, transcription.audioSeconds); seen |= 2; return true; }
        if (key == "segments") { decode(r, transcription.segments); seen |= 4; return true; }
        return false;
    });
    r.require(seen, {"locale", "audioSeconds", "segments"});
}

} // namespace velmora
