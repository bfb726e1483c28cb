#pragma once

// The game application over the engine's test fakes, on content written into a scratch folder that is the
// current directory while a test runs, and questions answered by a script.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/xml/xml_access.h"
#include "shell/app/kc_engine3.h"
#include "shell/dialogs/modal_dialogs.h"
#include "tests/engine/app/engine_on_fakes.h"
#include "tests/engine/textures/engine_content.h"
#include "tests/framework/pak/pak_test_util.h"
#include "tests/support/temp_dir.h"

namespace shelltest {

// Answers the blocking questions while it lives: by id from the table, else the default (0, a no). Every question
// asked is kept, in order.
class ScriptedQuestions {
public:
    struct Asked {
        QuestionKind kind;
        std::string id;
    };

    std::map<std::string, int> answers;
    std::vector<Asked> asked;

    ScriptedQuestions()
    {
        SetQuestionAnswerer([this](QuestionKind kind, const std::string& id) {
            asked.push_back({kind, id});
            const auto answer = answers.find(id);
            return answer == answers.end() ? 0 : answer->second;
        });
    }
    ~ScriptedQuestions() { SetQuestionAnswerer({}); }
    ScriptedQuestions(const ScriptedQuestions&) = delete;
    ScriptedQuestions& operator=(const ScriptedQuestions&) = delete;
};

class ShellAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app_ = fakes_.MakeEngine<KCEngine3>(dir_.path());
        app_->mActive = true;
    }
    void TearDown() override { app_.reset(); }

    void Write(const std::string& relative, const std::string& text) { dir_.write(relative, text); }
    // The root element of a ui description parsed from text; the document lives as long as the test.
    XmlNode ParseUi(const std::string& text)
    {
        documents_.push_back(enginetest::ParseXml(text));
        return enginetest::Root(*documents_.back());
    }

    testing_support::TempDir dir_;
    pak_test::CurrentDir here_{dir_.path()};
    enginetest::EngineOnFakes fakes_;
    std::vector<std::unique_ptr<XmlDocument>> documents_;
    std::unique_ptr<KCEngine3> app_;
};

}  // namespace shelltest
