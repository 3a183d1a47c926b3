#pragma once
// Answers what the comparisons and the unsaved-work question ask, from a script,
// and keeps what they said, so that no window test ever waits for a user.
#include "ComparisonPrompts.h"

#include <QStringList>

struct RecordingComparisonPrompts : ComparisonPrompts {
    QString nextFile;
    UnsavedChoice nextChoice = UnsavedChoice::Discard;
    QStringList messages;
    QStringList questions;

    QString compareFileName(const QString&) override { return nextFile; }
    void message(const QString& text) override { messages << text; }
    UnsavedChoice askUnsavedWork(const QString& text) override
    {
        questions << text;
        return nextChoice;
    }
};
