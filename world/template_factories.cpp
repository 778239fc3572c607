/*
 * Fills the factory lists through which object templates and characters are made by name. One
 * class template per family adapts a concrete type to the factory interface, so a new kind needs
 * just one more registration line. Creation happens later, through the virtual create.
 */
#include "world/template_factories.h"

#include "world/character_kinds.h"
#include "world/object_template.h"

CObjectTemplate* CObjectKindFactory::create(const CDescriptionNode& node) {
  return new CObjectTemplate(node, okPlain);
}

namespace {

template <class T>
class CKindFactory : public CObjectKindFactory {
 public:
  using CObjectKindFactory::CObjectKindFactory;
  // Each kind must be constructible from the node alone, unlike the plain template, which is also
  // given its kind.
  CObjectTemplate* create(const CDescriptionNode& node) override { return new T(node); }
};

template <class T>
void registerKind(CObjectList<CObjectKindFactory>& kinds, const char* name) {
  auto* factory = new CKindFactory<T>(name);
  // A factory the list did not accept has no other owner, so it is deleted here.
  if (factory && !kinds.add(factory)) delete factory;
}

}  // namespace

void registerObjectKinds(CObjectList<CObjectKindFactory>& kinds) {
  registerKind<CItemObjectTemplate>(kinds, "Item");
  registerKind<CEquipmentObjectTemplate>(kinds, "Equipment");
  registerKind<CLargeObjectTemplate>(kinds, "Large");
  registerKind<CFixedObjectTemplate>(kinds, "Fixed");
  registerKind<CWallObjectTemplate>(kinds, "Wall");
  registerKind<CSignObjectTemplate>(kinds, "Sign");
}

namespace {

template <class T>
class CCharacterFactory : public CClassFactory {
 public:
  using CClassFactory::CClassFactory;
  // The character gets the factory's own name, which keeps its class name equal to the registered
  // one.
  CCharacter* create() override { return new T(name()); }
};

template <class T>
void registerClass(CObjectList<CClassFactory>& classes, const char* name) {
  auto* factory = new CCharacterFactory<T>(name);
  if (factory && !classes.add(factory)) delete factory;
}

}  // namespace

void registerCharacterClasses(CObjectList<CClassFactory>& classes) {
  registerClass<CApprentice>(classes, "Apprentice");
  registerClass<CMaster>(classes, "Master");
  registerClass<CNPC>(classes, "NPC");
  registerClass<CTraveller>(classes, "Traveller");
}
