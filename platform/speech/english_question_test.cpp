#include "platform/speech/english_question.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(EnglishQuestion, ReadsQuestionsByTheirOpeningOrTheirTag)
{
    const struct {
        const char *words;
        bool question;
    } cases[] = {
        // wh-words, with or without an auxiliary after them
        {"what did you enjoy most about those first years", true},
        {"how long did you stay there", true},
        {"why", true},
        {"who helped you most in those days", true},
        {"where did you go after that", true},
        {"and how has the work changed since then", true},
        // an auxiliary or modal before a pronoun
        {"do you still see them", true},
        {"can you say more about that", true},
        {"is it different now", true},
        {"would you do it all again", true},
        {"did your family come too", true},
        {"is there anything you would change", true},
        // a tag at the end
        {"that must have been difficult right", true},
        {"you stayed for the people didn't you", true},
        {"it was a long winter isn't it", true},
        // statements, even those opening with a question word
        {"what i liked most was helping people", false},
        {"when we moved the house was empty", false},
        {"when the mill closed a lot of families left", false},
        {"where", false},
        {"i started as a volunteer at the library", false},
        {"do", false},
        {"the children were small", false},
        {"right", false},
        {"", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.words);
        EXPECT_EQ(EnglishQuestion::reads(QString::fromLatin1(c.words).split(QLatin1Char(' '), Qt::SkipEmptyParts)),
                  c.question);
    }
}

} // namespace
} // namespace velmora
