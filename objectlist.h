// Objects lying in a cell (or carried), and the singly linked list that holds them.
#ifndef OBJECTLIST_H
#define OBJECTLIST_H

#include <stdint.h>

// One object. Plain record: `new Object()` gives an all-zero object.
struct Object {
    int32_t num;
    int32_t icon;
    int32_t passable;
    int32_t weight;
    int32_t price;
    int32_t flag;
    Object *next;
};

// Appended at the tail, taken from the head. `tail` is meaningful only while
// `head` is set; emptiness is always decided by `head`.
class ObjectList {
public:
    Object *head;
    Object *tail;
    int32_t count;

    ObjectList() : head(0), tail(0), count(0) {}
    void addObject(Object *ob);
    void delObject();
    void deleteAll();
};

// Releases a list and every object in it; nothing else may hold them.
void release_object_list(ObjectList *list);

#endif
