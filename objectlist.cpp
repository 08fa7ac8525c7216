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

void ObjectList::deleteAll() {
    while (head)
        delObject();
    count = 0;
}
