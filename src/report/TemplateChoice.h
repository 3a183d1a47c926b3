#pragma once
// Which template file a report uses: "devo_" + language code + ".lrf" in the
// template folder, and the German template when there is none for the language.
#include <QString>
#include <functional>
#include <optional>

namespace report {

// The language code of a language-list caption: its first two characters with
// the ASCII letters in lower case ("EN - English" gives "en"). Without a
// selected caption the report is German.
QString templateLanguageCode(const std::optional<QString>& selectedCaption);

class TemplateChoice {
public:
    // `folder` holds the templates; `log` receives one diagnostic line per choice.
    TemplateChoice(QString folder, std::function<void(const QString&)> log);

    // The template for a language code: its own when it exists, else the German
    // one, which is returned whether or not it exists.
    QString choose(const QString& code) const;

    static QString fileNameFor(const QString& code);
    const QString& folder() const { return m_folder; }

private:
    QString m_folder;
    std::function<void(const QString&)> m_log;
};

} // namespace report
