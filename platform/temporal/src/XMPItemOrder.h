#pragma once
// The items of a track's markers array in the XMP, in array order, as the document last read or
// wrote them: a splay tree keyed by position, so that a marker finds its item number, and an item
// is inserted or removed, without renumbering the items after it.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

struct XMPItemNode {
  XMPItemNode* parent = nullptr;
  XMPItemNode* left = nullptr;
  XMPItemNode* right = nullptr;
  std::int32_t size = 1;  ///< nodes in the subtree
  /// The digest of the marker as the item holds it (see XMPDocOpsTemporal::MarkerDigest).
  std::uint64_t digest = 0;
  /// For a pass that marks nodes (XMPItemOrder::NewStamp).
  std::uint64_t stamp = 0;
  /// False once the item is erased or the order cleared.
  bool inTree = true;
};

class XMPItemOrder {
 public:
  std::int32_t Size() const { return SizeOf(root_); }

  /// Forgets every item. The nodes stay allocated while the order lives, out of the tree: a
  /// marker that left its track's list may still name its node.
  void Clear() {
    for (XMPItemNode& node : nodes_) node.inTree = false;
    root_ = nullptr;
  }

  /// Replaces the items with count new ones, as a balanced tree (so that no first access walks a
  /// long chain); their nodes in item order.
  std::vector<XMPItemNode*> Assign(std::size_t count) {
    Clear();
    std::vector<XMPItemNode*> nodes;
    nodes.reserve(count);
    for (std::size_t i = 0; i < count; ++i) nodes.push_back(NewNode());
    root_ = Build(nodes, 0, count, nullptr);
    return nodes;
  }

  /// A new item right after predecessor; the first one for null.
  XMPItemNode* InsertAfter(XMPItemNode* predecessor) {
    XMPItemNode* const node = NewNode();
    if (predecessor == nullptr) {
      node->right = root_;
      if (root_ != nullptr) root_->parent = node;
      root_ = node;
      Update(node);
      return node;
    }
    Splay(predecessor);
    node->right = predecessor->right;
    if (node->right != nullptr) node->right->parent = node;
    predecessor->right = node;
    node->parent = predecessor;
    Update(node);
    Update(predecessor);
    return node;
  }

  /// Erases an item of the tree.
  void Erase(XMPItemNode* node) {
    Splay(node);
    XMPItemNode* const left = node->left;
    XMPItemNode* const right = node->right;
    node->left = node->right = nullptr;
    node->size = 0;
    node->inTree = false;
    if (left == nullptr) {
      root_ = right;
      if (right != nullptr) right->parent = nullptr;
      return;
    }
    left->parent = nullptr;
    root_ = left;
    XMPItemNode* last = left;
    while (last->right != nullptr) last = last->right;
    Splay(last);
    last->right = right;
    if (right != nullptr) right->parent = last;
    Update(last);
  }

  /// The node's 1-based item number.
  std::int32_t ItemOf(XMPItemNode* node) {
    Splay(node);
    return SizeOf(node->left) + 1;
  }

  /// Calls visit(node) for every node in item order.
  template <class Visit>
  void ForEach(Visit visit) const {
    XMPItemNode* node = root_;
    while (node != nullptr && node->left != nullptr) node = node->left;
    while (node != nullptr) {
      visit(node);
      if (node->right != nullptr) {
        node = node->right;
        while (node->left != nullptr) node = node->left;
      } else {
        XMPItemNode* child = node;
        node = node->parent;
        while (node != nullptr && node->right == child) {
          child = node;
          node = node->parent;
        }
      }
    }
  }

  /// A stamp no node carries yet.
  std::uint64_t NewStamp() { return ++stamp_; }

 private:
  static std::int32_t SizeOf(XMPItemNode const* node) { return node != nullptr ? node->size : 0; }
  static void Update(XMPItemNode* node) { node->size = 1 + SizeOf(node->left) + SizeOf(node->right); }

  XMPItemNode* NewNode() { return &nodes_.emplace_back(); }

  /// The subtree of nodes[first, last), its middle one at the top (depth: the log of the count).
  static XMPItemNode* Build(std::vector<XMPItemNode*> const& nodes, std::size_t first,
                            std::size_t last, XMPItemNode* parent) {
    if (first == last) return nullptr;
    std::size_t const middle = first + (last - first) / 2;
    XMPItemNode* const node = nodes[middle];
    node->parent = parent;
    node->left = Build(nodes, first, middle, node);
    node->right = Build(nodes, middle + 1, last, node);
    Update(node);
    return node;
  }

  /// Lifts node over its parent.
  void Rotate(XMPItemNode* node) {
    XMPItemNode* const parent = node->parent;
    XMPItemNode* const grand = parent->parent;
    if (parent->left == node) {
      parent->left = node->right;
      if (node->right != nullptr) node->right->parent = parent;
      node->right = parent;
    } else {
      parent->right = node->left;
      if (node->left != nullptr) node->left->parent = parent;
      node->left = parent;
    }
    parent->parent = node;
    node->parent = grand;
    if (grand == nullptr) {
      root_ = node;
    } else if (grand->left == parent) {
      grand->left = node;
    } else {
      grand->right = node;
    }
    Update(parent);
    Update(node);
  }

  /// Makes node the root.
  void Splay(XMPItemNode* node) {
    while (node->parent != nullptr) {
      XMPItemNode* const parent = node->parent;
      XMPItemNode* const grand = parent->parent;
      if (grand != nullptr) Rotate((grand->left == parent) == (parent->left == node) ? parent : node);
      Rotate(node);
    }
  }

  std::deque<XMPItemNode> nodes_;
  XMPItemNode* root_ = nullptr;
  std::uint64_t stamp_ = 0;
};
