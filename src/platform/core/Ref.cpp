/*
 * Keeps the one slot table behind object handles, built on first use so that static objects can
 * register too.
 */
#include "platform/core/Ref.h"

namespace nw {

SlotTable<EngineObject*, ObjectHandle>& ObjectTable::Table() {
    static SlotTable<EngineObject*, ObjectHandle> table;
    return table;
}

ObjectHandle ObjectTable::Register(EngineObject* object) { return Table().Insert(object); }

void ObjectTable::Unregister(ObjectHandle handle) { Table().Remove(handle); }

}  // namespace nw
