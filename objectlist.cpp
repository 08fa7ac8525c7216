/*
 * Keeps objects in a singly linked list appended at the tail and taken from the head; only
 * release_object_list frees the objects, while deleteAll and delObject just unlink them.
 */
#include "objectlist.h"

void ObjectList::addObject(Object *ob) {
    if (!head) {
        head = tail = ob;
    } else {
        tail->next = ob;
        tail = ob;
    }
    ob->next = 0;
    count++;
}

// Unlinks the head object without destroying it; callers test `head` first.
void ObjectList::delObject() {
    head = head->next;
    count--;
}

void release_object_list(ObjectList *list) {
    if (!list)
        return;
    while (list->head) {
        Object *ob = list->head;
        list->delObject();
        delete ob;
    }
    delete list;
}

void ObjectList::deleteAll() {
    while (head)
        delObject();
    count = 0;
}
