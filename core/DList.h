#pragma once

// One link of a DList. Destroying a node destroys its element and the whole chain
// behind it; the list itself frees its nodes one at a time, so a long chain never
// recurses.
template <class T>
class Node {
public:
    explicit Node(T* e) : next(nullptr), prev(nullptr), element(e) {}
    ~Node()
    {
        delete element;
        Node* n = next;
        while (n) {  // unlink first so the chain is freed by this loop, not by recursion
            Node* after = n->next;
            n->next = nullptr;
            delete n;
            n = after;
        }
    }
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    Node* next;
    Node* prev;
    T* element;
};

// Doubly linked list with a cursor. The list owns its elements, except that Remove
// hands the element under the cursor back to the caller.
template <class T>
class DList {
public:
    DList() : head(nullptr), tail(nullptr), current(nullptr) {}
    explicit DList(T* e) : head(new Node<T>(e)), tail(head), current(head) {}
    ~DList() { delete head; }
    DList(const DList&) = delete;
    DList& operator=(const DList&) = delete;

    void Output();
    // Links e after the cursor (into an empty list as its only node); the cursor moves to it.
    void InsertAfter(T* e);
    // Links e before the cursor; the cursor moves to it.
    void InsertBefore(T* e);
    // Unlinks the cursor's node without destroying its element; the cursor moves to
    // the following node, or to the new tail.
    void Remove();
    void Head() { current = head; }
    void Tail() { current = tail; }
    DList& operator++(int)
    {
        if (current != tail)
            current = current->next;
        return *this;
    }
    DList& operator--(int)
    {
        if (current != head)
            current = current->prev;
        return *this;
    }
    int NotEmpty() { return head != nullptr; }
    T* Get() { return current->element; }
    int EndOfList() { return current == tail; }
    Node<T>* ReturnCurrent() { return current; }
    void ChangeCurrent(Node<T>* NewCurrent) { current = NewCurrent; }

private:
    Node<T>* head;
    Node<T>* tail;
    Node<T>* current;
};

#include <iostream>

template <class T>
void DList<T>::Output()
{
    for (Node<T>* n = head; n; n = n->next)
        std::cout << static_cast<const void*>(n->element) << std::endl;
}

template <class T>
void DList<T>::InsertAfter(T* e)
{
    Node<T>* node = new Node<T>(e);
    if (!head && !tail) {
        head = tail = node;
    } else {
        node->next = current->next;
        current->next = node;
        node->prev = current;
        if (current == tail)
            tail = node;
        else
            node->next->prev = node;
    }
    current = node;
}

template <class T>
void DList<T>::InsertBefore(T* e)
{
    Node<T>* node = new Node<T>(e);
    if (!head && !tail) {
        head = tail = node;
    } else {
        node->prev = current->prev;
        current->prev = node;
        node->next = current;
        if (current == head)
            head = node;
        else
            node->prev->next = node;
    }
    current = node;
}

template <class T>
void DList<T>::Remove()
{
    if (!head)
        return;
    Node<T>* n = current;
    if (head == tail) {
        head = tail = current = nullptr;
    } else {
        if (n == head)
            head = n->next;
        else
            n->prev->next = n->next;
        if (n == tail)
            tail = n->prev;
        else
            n->next->prev = n->prev;
        current = n->next ? n->next : tail;
    }
    // The element now belongs to the caller; free only the node itself.
    n->element = nullptr;
    n->next = nullptr;
    delete n;
}
