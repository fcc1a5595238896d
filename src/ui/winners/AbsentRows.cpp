/*
 * Greys and strikes through every cell of a row whose absent column holds a non-empty value; the
 * delegate applies this after the base class has filled the style option from the model.
 */
#include "ui/winners/AbsentRows.h"

#include <QAbstractItemModel>

AbsentRowDelegate::AbsentRowDelegate(int absentColumn, QObject* parent)
    : QStyledItemDelegate(parent), m_absentColumn(absentColumn) {}

bool IsAbsentRow(const QModelIndex& index, int absentColumn) {
    if (!index.isValid() || absentColumn < 0)
        return false;
    // The mark is read from the same row's absent column, whatever column is being painted, so the
    // whole row changes together.
    const QVariant mark = index.model()->index(index.row(), absentColumn).data();
    return !mark.isNull() && !mark.toString().isEmpty();
}

void AbsentRowDelegate::initStyleOption(QStyleOptionViewItem* option,
                                        const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (!IsAbsentRow(index, m_absentColumn))
        return;
    option->font.setStrikeOut(true);
    option->palette.setColor(QPalette::Text,
                             option->palette.color(QPalette::Disabled, QPalette::Text));
}
