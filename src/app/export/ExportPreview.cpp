/*
 * Turns an ExportPlan into the wizard's preview texts: counts of pictures, files, folders and
 * already-taken names, plus one folder's first and last new name.
 */
#include "app/export/ExportPreview.h"

namespace velmora {

namespace {

QString Counted(std::size_t count, const QString& one, const QString& many) {
    // A count of exactly 1 uses the singular text as given; any other count, 0 included, fills %1
    // in the plural.
    return count == 1 ? one : many.arg(count);
}

} // namespace

QString PreviewSummaryText(const ExportPlan& plan) {
    QString text =
        Counted(plan.shotCount(), QStringLiteral("1 picture"), QStringLiteral("%1 pictures")) +
        (plan.copies().size() != plan.shotCount()
             ? QStringLiteral(" (%1 files)").arg(plan.copies().size())
             : QString()) +
        QStringLiteral(" will be copied into ") +
        Counted(plan.folders().size(), QStringLiteral("1 folder."), QStringLiteral("%1 folders."));
    if (const std::size_t existing = plan.existingCount(); existing > 0) {
        text += Counted(existing, QStringLiteral(" 1 of their names is taken"),
                        QStringLiteral(" %1 of their names are taken")) +
                QStringLiteral(": Finish asks what to do.");
    }
    return text;
}

QString PreviewNamesText(const PlannedFolder& folder) {
    const QString first = QString::fromStdU16String(folder.firstName);
    // A folder with 0 or 1 copies shows only its first name.
    if (folder.count <= 1) {
        return first;
    }
    return first + QStringLiteral(" to ") + QString::fromStdU16String(folder.lastName);
}

} // namespace velmora
