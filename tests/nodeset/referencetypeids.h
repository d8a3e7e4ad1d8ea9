// The standard reference types' ids (namespace 0) that the node model tests use.
#pragma once

#include <uabase/uanodeid.h>

const UaNodeId kHasComponent(47, 0);
const UaNodeId kHasProperty(46, 0);
const UaNodeId kHasSubtype(45, 0);
const UaNodeId kHasTypeDefinition(40, 0);
const UaNodeId kHasEncoding(38, 0);
const UaNodeId kOrganizes(35, 0);
