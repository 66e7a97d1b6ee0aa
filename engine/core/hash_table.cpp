/*
 * Bucket storage and node links for subclass tables. Init allocates zeroed head pointers.
 * InsertAtHead pushes doubly linked nodes onto a bucket. RemoveRange unlinks nodes whose objects
 * FreeValue releases. Destroy and the destructor free nodes and array with free.
 */
#include "engine/core/hash_table.h"

#include <cstdlib>

CHashTable::~CHashTable() {
    FreeNodes();
    std::free(m_buckets);
}

bool CHashTable::Init(int32_t bucketCount) {
    // A second Init goes through Destroy, so FreeValue is offered every old object before the
    // nodes go.
    if (m_buckets) Destroy();
    if (bucketCount <= 0) return false;
    // calloc rather than new: a failure answers false instead of raising the engine's exception.
    m_buckets = static_cast<Node**>(std::calloc(static_cast<size_t>(bucketCount), sizeof(Node*)));
    if (!m_buckets) return false;
    m_bucketCount = bucketCount;
    return true;
}

CHashTable::Node* CHashTable::InsertAtHead(int32_t key, void* value) {
    if (!m_buckets) return nullptr;
    Node* node = static_cast<Node*>(std::malloc(sizeof(Node)));
    if (!node) return nullptr;
    Node*& head = m_buckets[BucketOf(key)];
    *node = Node{key, value, head, nullptr};
    // The back link lets RemoveRange unlink a node in place without walking its bucket again.
    if (head) head->previous = node;
    head = node;
    return node;
}

void CHashTable::RemoveRange(int32_t low, int32_t high) {
    for (int32_t b = 0; b < m_bucketCount; ++b) {
        Node* node = m_buckets[b];
        while (node) {
            Node* following = node->next;
            // following was read before any free, so the walk goes on; a node whose object
            // FreeValue keeps stays linked.
            if (node->key >= low && node->key <= high && FreeValue(node->value)) {
                if (node->previous)
                    node->previous->next = following;
                else
                    m_buckets[b] = following;
                if (following) following->previous = node->previous;
                std::free(node);
            }
            node = following;
        }
    }
}

void CHashTable::FreeNodes() {
    for (int32_t b = 0; b < m_bucketCount; ++b) {
        for (Node* node = m_buckets[b]; node;) {
            Node* following = node->next;
            std::free(node);
            node = following;
        }
        m_buckets[b] = nullptr;
    }
}

void CHashTable::Destroy() {
    // 2147483647 is the largest int32_t, so every non-negative key falls in range.
    RemoveRange(0, 2147483647);
    FreeNodes();
    std::free(m_buckets);
    m_buckets = nullptr;
    m_bucketCount = 0;
}
