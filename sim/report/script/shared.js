const data = JSON.parse(document.getElementById('report-data').textContent);
