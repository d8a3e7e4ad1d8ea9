// Drives the alarm test server for the program test: activates the alarm, then
// raises a message event every half second for the given number of seconds.
// Usage: node raise_events.js URL SECONDS
"use strict";
const { OPCUAClient, DataType, MessageSecurityMode, SecurityPolicy } = require("node-opcua");

async function main() {
    const [url, seconds] = [process.argv[2], Number(process.argv[3] || 20)];
    const client = OPCUAClient.create({
        endpointMustExist: false, securityMode: MessageSecurityMode.None, securityPolicy: SecurityPolicy.None,
    });
    await client.connect(url);
    const session = await client.createSession();
    const call = (object, method, inputArguments) => session.call({ objectId: object, methodId: method, inputArguments });
    const ns = (await session.readNamespaceArray()).indexOf("urn:NodeOPCUA-Server-default");
    const own = ns > 0 ? ns : 1;
    let result = await call(`ns=${own};s=Demo.Alarms`, `ns=${own};s=Demo.Alarms.SetActive`,
                            [{ dataType: DataType.Boolean, value: true }]);
    if (result.statusCode.value !== 0)
        throw new Error(`SetActive: ${result.statusCode.toString()}`);
    const end = Date.now() + seconds * 1000;
    for (let n = 1; Date.now() < end; ++n) {
        result = await call(`ns=${own};s=Demo.Events`, `ns=${own};s=Demo.Events.RaiseMessage`,
                            [{ dataType: DataType.String, value: `Raised by the test #${n}` }]);
        if (result.statusCode.value !== 0)
            throw new Error(`RaiseMessage: ${result.statusCode.toString()}`);
        await new Promise((resolve) => setTimeout(resolve, 500));
    }
    await session.close();
    await client.disconnect();
}

main().catch((error) => {
    console.error(error.message);
    process.exit(1);
});
