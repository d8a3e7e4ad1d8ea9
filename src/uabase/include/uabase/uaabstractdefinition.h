#pragma once

#include <uabase/ualocalizedtext.h>
#include <uabase/uanodeid.h>
#include <uabase/uastring.h>

class UaAbstractDefinitionPrivate;

// Common base of structure, enumeration and option-set definitions: a handle onto
// reference-counted data. Copies share; ordinary setters give the handle its own copy
// first (copy-on-write). Two handles are equal when they share the same data.
class UaAbstractDefinition
{
public:
    UaAbstractDefinition(const UaAbstractDefinition& other);
    virtual ~UaAbstractDefinition();
    UaAbstractDefinition& operator=(const UaAbstractDefinition& other);

    bool operator==(const UaAbstractDefinition& other) const { return d == other.d; }
    bool operator!=(const UaAbstractDefinition& other) const { return d != other.d; }

    void setDataTypeId(const UaNodeId& dataTypeId);
    UaNodeId dataTypeId() const;
    void setName(const UaString& name);
    UaString name() const;
    void setNamespace(const UaString& namespaceUri);
    UaString namespaceUri() const;
    void setDocumentation(const UaLocalizedText& documentation);
    UaLocalizedText documentation() const;

    virtual int childrenCount() const = 0;
    // Releases the data and shares the class's empty data again.
    virtual void clear() = 0;
    // True when the DataType NodeId is null.
    virtual bool isNull() const;

protected:
    // Holds p and adds a reference to it.
    explicit UaAbstractDefinition(UaAbstractDefinitionPrivate* p);
    // Holds p, taking over a reference added before (see UaDefinitionGraph::addReferences).
    struct AdoptReference
    {
    };
    UaAbstractDefinition(UaAbstractDefinitionPrivate* p, AdoptReference) : d(p) {}
    // A new data object of the concrete class copying the current one, count 0.
    virtual UaAbstractDefinitionPrivate* copyPrivate() const = 0;
    // Gives this handle data of its own when the data is shared.
    void detach();
    // Points the handle at p (reference added) and releases the old data.
    void setPrivate(UaAbstractDefinitionPrivate* p);

    UaAbstractDefinitionPrivate* d;

    friend class UaDefinitionGraph;
};
