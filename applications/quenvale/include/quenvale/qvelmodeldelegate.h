#pragma once

#include <QPoint>
#include <QStyledItemDelegate>

class QAbstractItemView;
class QAction;
class QMenu;

// The delegate of every view that shows OPC UA values: it picks a typed editor
// from the item roles 32 to 43 (see QvelVariantModel::Role), writes the edit back
// through the model's setData, offers a "..." button to resize arrays and matrices,
// and on tree views a context menu. An editor whose content is unchanged writes
// nothing, so opening and leaving a cell never rounds its value.
class QvelModelDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // view becomes the parent; its viewport gets mouse tracking.
    explicit QvelModelDelegate(QAbstractItemView* view);
    ~QvelModelDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    // The editor takes its value once, in createEditor.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // The square at the right edge of a cell where the array button sits.
    static QRect buttonRect(const QRect& cell);
    // Column 1, writable, an array or matrix whose size may change.
    static bool hasArrayButton(const QModelIndex& index);

private slots:
    void sltExpandAll();
    void sltCollapseAll();
    void sltChangeDataType();
    void sltCopyValue();

private:
    QModelIndex menuIndex() const;
    void expandOrCollapse(bool expand);
    void editArrayLength(QAbstractItemModel* model, const QModelIndex& index);
    void editMatrixDimensions(QAbstractItemModel* model, const QModelIndex& index);

    QAbstractItemView* m_view;
    QMenu* m_menu;
    QAction* m_changeDataTypeAction;
    // Where the context menu was opened, in global coordinates.
    QPoint m_menuPosition;
};
