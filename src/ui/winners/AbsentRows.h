#pragma once
// Winners marked absent stay in the winners lists, greyed and struck through,
// with the time of the mark in their own column.
#include <QStyledItemDelegate>

class AbsentRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // `absentColumn`: the model's column that holds the time of the mark.
    AbsentRowDelegate(int absentColumn, QObject* parent);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    int m_absentColumn;
};

// Whether the row's winner is marked absent.
bool IsAbsentRow(const QModelIndex& index, int absentColumn);
