#pragma once

#include "viewer/HeadlineScan.h"

#include <QTreeView>

#include <cstddef>
#include <vector>

namespace sorvin {

class HeadlineModel;

// The headline pane (`Outline1`): a list of headline nodes in text order, each
// showing its Shift-JIS text and holding its text offset. The view asks the model
// for the visible rows only, so filling and scrolling cost nothing per node beyond
// storing it. Rows are `kItemHeight` pixels high, or the font's height when that is
// taller, so that no text is clipped.
class HeadlinePane : public QTreeView {
    Q_OBJECT
public:
    static constexpr int kItemHeight = 14;

    explicit HeadlinePane(QWidget* parent = nullptr);
    ~HeadlinePane() override;

    // Replaces the nodes; with nodes present the first is selected.
    void setNodes(std::vector<HeadlineNode> nodes);
    void clearNodes();
    const std::vector<HeadlineNode>& nodes() const;
    // The node of the current row, or null without nodes.
    const HeadlineNode* selectedNode() const;
    // A node's text as shown: decoded, ending on a whole character.
    QString nodeText(std::size_t index) const;
    int itemHeight() const;

protected:
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void updateRowMetrics();

    HeadlineModel* m_model;
};

} // namespace sorvin
