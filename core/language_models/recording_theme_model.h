#pragma once

#include "core/language_models/theme_model.h"
#include "core/study/study_event.h"

#include <exception>
#include <functional>
#include <memory>

namespace velmora {

// A theme model that writes a "sent" history event for every request that
// left the machine: the characters sent, the excerpts they carried, the
// model, and whether an answer came. A model that stays on the machine
// records nothing, and so does a request that never reached its server.
class RecordingThemeModel : public ThemeModel {
public:
    using Record = std::function<void(const StudyEvent &)>;

    // `record` is called on the thread that runs `answer`, after the base
    // model has answered or failed and before `answer` returns.
    RecordingThemeModel(std::shared_ptr<const ThemeModel> base, Record record);

    ProviderKind kind() const override { return m_base->kind(); }
    QString modelName() const override { return m_base->modelName(); }
    // The base model's reply, or its failure, unchanged.
    ModelReply answer(const ModelRequest &request) const override;

    // Whether a failed request's words left the machine. Only a failure to
    // reach the server at all (no name resolution, no connection, no secure
    // channel) says they did not; a timeout or a broken reply after the
    // request was written says they did.
    static bool leftTheMachine(const std::exception &failure);

private:
    StudyEvent sentEvent(const ModelRequest &request, bool answered) const;

    std::shared_ptr<const ThemeModel> m_base;
    Record m_record;
};

} // namespace velmora
