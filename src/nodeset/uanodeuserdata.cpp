#include <nodeset/uanodeuserdata.h>

#include <nodeset/uabasenode.h>

#include <uabase/uadatetime.h>
#include <uabase/uaxmldocument.h>

#include <climits>
#include <cstdlib>

namespace UaBase {

BaseNodeStandardUserData::BaseNodeStandardUserData(const NodeExtension& extension) : userData(0)
{
    const UaByteString content = extension.content();
    const OpcUa_ByteString* raw = content.toOpcUaByteString();
    if (raw->Length <= 0 || raw->Data == nullptr)
        return;
    UaXmlDocument document;
    if (document.loadXmlFromMemory(reinterpret_cast<const char*>(raw->Data), raw->Length, nullptr) != 0)
        return;
    UaXmlValue text;
    document.getContent(text);
    if (text.pValue == nullptr)
        return;
    // Decimal text as the C library reads it, held to the 32-bit range.
    const long long number = std::strtoll(reinterpret_cast<const char*>(text.pValue), nullptr, 10);
    if (number > INT32_MAX)
        userData = INT32_MAX;
    else if (number < INT32_MIN)
        userData = INT32_MIN;
    else
        userData = static_cast<OpcUa_Int32>(number);
}

} // namespace UaBase

void UserDataVariableGetValue::getDataValue(UaDataValue& dataValue)
{
    UaVariant value;
    const OpcUa_StatusCode status = getValue(value);
    if ((status & 0xC0000000u) != 0) {
        dataValue.setStatusCode(status);
        dataValue.setServerTimestamp(UaDateTime::now().toOpcUaDateTime());
        return;
    }
    dataValue.setValue(value, false, true);
}

OpcUa_StatusCode UserDataVariableGetValue::setDataValue(const UaDataValue&)
{
    return OpcUa_BadNotWritable;
}
