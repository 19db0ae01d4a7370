#pragma once

#include <set>

#include <QQuickItem>
#include <QSGImageNode>
#include <QSGNode>
#include <QSGTexture>
#include <QSize>

namespace zelk::test {

// What an item's scene-graph nodes hold: the textures its pieces draw from, and whether any node
// paints with its own picture (a painted item's node keeps one beside its texture).
struct NodeContents {
    std::set<QSGTexture*> textures;
    QSize largestTexture;
    long texturePixels = 0;
    int imagePieces = 0;
    int otherDrawingNodes = 0;
};

inline void collect(QSGNode* node, NodeContents& contents) {
    if (node == nullptr) {
        return;
    }
    if (auto* image = dynamic_cast<QSGImageNode*>(node)) {
        ++contents.imagePieces;
        if (contents.textures.insert(image->texture()).second) {
            const QSize size = image->texture()->textureSize();
            contents.texturePixels += long(size.width()) * size.height();
            contents.largestTexture = contents.largestTexture.expandedTo(size);
        }
    } else if (node->type() == QSGNode::GeometryNodeType || node->type() == QSGNode::RenderNodeType) {
        ++contents.otherDrawingNodes;
    }
    for (QSGNode* child = node->firstChild(); child != nullptr; child = child->nextSibling()) {
        collect(child, contents);
    }
}

// The item as shipped, with a look at the nodes it hands to the scene at each update.
template <class Item> class Recorded : public Item {
public:
    NodeContents contents;

protected:
    QSGNode* updatePaintNode(QSGNode* old, QQuickItem::UpdatePaintNodeData* data) override {
        QSGNode* node = Item::updatePaintNode(old, data);
        contents = {};
        collect(node, contents);
        return node;
    }
};

} // namespace zelk::test
