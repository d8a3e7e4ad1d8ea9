#pragma once

// User data a node can carry: the base, the integer taken from a node's "UserData"
// extension, and the variable value supplier.

#include <uabase/uadatavalue.h>
#include <uabase/uavariant.h>

namespace UaBase {
class NodeExtension;
}

class UserDataBase
{
public:
    UserDataBase() {}
    virtual ~UserDataBase() {}
    virtual int userDataType() const { return 0; }
    virtual void userDataHook() {}
};

namespace UaBase {

class BaseNodeStandardUserData : public UserDataBase
{
public:
    BaseNodeStandardUserData() : userData(0) {}
    // The decimal integer at the start of the root element's text; 0 when the
    // content does not parse as XML or holds no digits there.
    explicit BaseNodeStandardUserData(const NodeExtension& extension);
    ~BaseNodeStandardUserData() override {}
    int userDataType() const override { return 0; }

    OpcUa_Int32 userData;
};

} // namespace UaBase

class UserDataVariableGetValue : public UserDataBase
{
public:
    UserDataVariableGetValue() {}
    ~UserDataVariableGetValue() override {}
    int userDataType() const override { return 1; }
    virtual OpcUa_StatusCode getValue(UaVariant& value) = 0;
    // A Bad or Uncertain code of getValue leaves the value and sets that code.
    virtual void getDataValue(UaDataValue& dataValue);
    virtual OpcUa_StatusCode setDataValue(const UaDataValue& dataValue);
};
