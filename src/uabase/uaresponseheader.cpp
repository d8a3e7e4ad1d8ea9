// The parts of the status and diagnostic classes that fill the generated
// request and response headers.

#include <uabase/uadiagnosticinfo.h>
#include <uabase/uastatuscode.h>

namespace uabase {
void buildDiagnostics(OpcUa_UInt32 mask, const UaPointerArray<UaDiagnosticInfo>& list,
                      UaDiagnosticInfos& diagnosticInfos, OpcUa_Int32* noOfStringTable, OpcUa_String** stringTable);
}

void UaStatusCode::fillResponseHeader(const _OpcUa_RequestHeader* request, _OpcUa_ResponseHeader* response) const
{
    if (!response)
        return;
    response->Timestamp = OpcUa_DateTime_UtcNow();
    response->RequestHandle = request ? request->RequestHandle : 0;
    response->ServiceResult = m_statusCode;
}

void UaDiagnosticInfo::buildResponseDiagnostics(OpcUa_UInt32 mask, const UaPointerArray<UaDiagnosticInfo>& list,
                                                UaDiagnosticInfos& diagnosticInfos,
                                                _OpcUa_ResponseHeader* responseHeader)
{
    OpcUa_Int32 count = 0;
    OpcUa_String* table = nullptr;
    uabase::buildDiagnostics(mask, list, diagnosticInfos, &count, &table);
    if (!table || !responseHeader) {
        if (table) {
            for (OpcUa_Int32 i = 0; i < count; ++i)
                OpcUa_String_Clear(&table[i]);
            OpcUa_Memory_Free(table);
        }
        return;
    }
    responseHeader->NoOfStringTable = count;
    responseHeader->StringTable = table;
}
