// The engine's hashed table of objects by non-negative integer key: entries of key k live in
// bucket k mod the bucket count. Insertion and lookup belong to the subclass, which also says
// whether an object may be freed (FreeValue); a new node goes to the head of its bucket and a
// lookup walks its bucket from the head.
#pragma once

#include <cstdint>

class CHashTable {
public:
    struct Node {
        int32_t key;
        void* value;
        Node* next;      // towards the end of the bucket
        Node* previous;  // null for the head of a bucket
    };

    CHashTable() = default;
    // Frees the nodes and the bucket array without asking FreeValue (a subclass whose objects
    // need freeing calls Destroy in its own destructor).
    virtual ~CHashTable();
    CHashTable(const CHashTable&) = delete;
    CHashTable& operator=(const CHashTable&) = delete;

    // Deletes the object and answers true when it may be removed; otherwise leaves it, false.
    virtual bool FreeValue(void* object) = 0;

    // Allocates bucketCount empty buckets; false when the count is not positive or the array
    // cannot be allocated. A table set up before is destroyed first.
    bool Init(int32_t bucketCount);
    // Removes every entry with a key in low..high whose object FreeValue agrees to free.
    void RemoveRange(int32_t low, int32_t high);
    // RemoveRange over every key, then frees the bucket array. Nodes whose objects were kept are
    // freed too (their objects are left alone).
    void Destroy();

    int32_t BucketCount() const { return m_bucketCount; }

protected:
    // The bucket of a key (keys are non-negative; any key maps into the array).
    int32_t BucketOf(int32_t key) const {
        return static_cast<int32_t>(static_cast<uint32_t>(key) %
                                    static_cast<uint32_t>(m_bucketCount));
    }
    // Links a new node for the key at the head of its bucket; null when it cannot be allocated.
    // Nodes are freed by the table.
    Node* InsertAtHead(int32_t key, void* value);
    void FreeNodes();

    Node** m_buckets = nullptr;
    int32_t m_bucketCount = 0;
};
