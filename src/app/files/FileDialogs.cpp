/*
 * Builds the open and save dialogs as local QFileDialog objects, so that their size can be set
 * before they appear. Both entry points configure their dialog and pass it to one shared routine,
 * which sizes it, blocks until the user is done and hands back one name.
 */
#include "FileDialogs.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace filedialogs {

QSize wantedSize(int charWidth, int lineHeight, const QSize& available)
{
    // Room for a long name and the three other columns, and for some twenty rows.
    const QSize wanted(110 * charWidth, 30 * lineHeight);
    // A frame and the desktop's panels take part of the area.
    const QSize room(available.width() * 9 / 10, available.height() * 9 / 10);
    // Width and height are limited separately: 8 by 16 pixels a character wants 880 x 480, and an
    // 800 x 600 area leaves room for 720 x 540, so the result is 720 x 480.
    return wanted.boundedTo(room);
}

namespace {

QString run(QFileDialog& dialog, QWidget* parent)
{
    const QScreen* screen = parent ? parent->screen() : dialog.screen();
    if (screen) {
        const QFontMetrics metrics = dialog.fontMetrics();
        // The layout's minimum wins over the screen limit.
        dialog.resize(wantedSize(metrics.averageCharWidth(), metrics.height(), screen->availableSize())
                          .expandedTo(dialog.minimumSizeHint()));
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

} // namespace

QString openFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter)
{
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return run(dialog, parent);
}

QString saveFileName(QWidget* parent, const QString& title, const QString& suggestion, const QString& filter,
                     QFileDialog::Options options)
{
    QFileDialog dialog(parent, title, suggestion, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOptions(options);
    return run(dialog, parent);
}

} // namespace filedialogs
