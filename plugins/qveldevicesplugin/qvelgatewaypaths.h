#pragma once

#include <QList>

#include <uabase/uanodeid.h>
#include <uabase/uaqualifiedname.h>
#include <uabase/uastatuscode.h>
#include <uabase/uastring.h>
#include <uabase/uastructurearrays.h>

// The relative paths the gateway pages translate: each step a forward reference of
// one type, subtypes not included, to a target of a qualified name.
namespace QvelGatewayPaths {

struct Step
{
    OpcUa_UInt32 referenceType;
    OpcUa_UInt16 namespaceIndex;
    const char* name;
};

inline void fill(OpcUa_BrowsePath& path, const UaNodeId& start, const QList<Step>& steps)
{
    start.copyTo(&path.StartingNode);
    path.RelativePath.NoOfElements = steps.size();
    path.RelativePath.Elements = static_cast<OpcUa_RelativePathElement*>(
        OpcUa_Memory_Alloc(sizeof(OpcUa_RelativePathElement) * size_t(steps.size())));
    for (int i = 0; i < steps.size(); ++i) {
        OpcUa_RelativePathElement& element = path.RelativePath.Elements[i];
        OpcUa_RelativePathElement_Initialize(&element);
        UaNodeId(steps[i].referenceType, 0).copyTo(&element.ReferenceTypeId);
        element.IsInverse = OpcUa_False;
        element.IncludeSubtypes = OpcUa_False;
        UaQualifiedName(UaString(steps[i].name), steps[i].namespaceIndex).copyTo(&element.TargetName);
    }
}

// Good and exactly one target.
inline bool found(const OpcUa_BrowsePathResult& result)
{
    return UaStatusCode(result.StatusCode).isGood() && result.NoOfTargets == 1;
}

inline UaNodeId target(const OpcUa_BrowsePathResult& result)
{
    return UaNodeId(result.Targets[0].TargetId.NodeId);
}

} // namespace QvelGatewayPaths
